#pragma once
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace tv::shell {

// Checks a package against a minisign signature made with the Ed25519 key `public_key`.
// `public_key` is the base64 form of a minisign public key file, or its key line itself;
// `signature` is the base64 form of the minisign signature file. Both the plain and the
// pre-hashed (BLAKE2b-512) signature kinds are accepted, and the trusted comment must carry
// its own valid signature. Fails with a message that says what did not verify.
Status verify_package_signature(std::string_view package, std::string_view signature,
                                std::string_view public_key);

}  // namespace tv::shell
