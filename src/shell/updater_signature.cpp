/*
 * Decides whether a package was signed by the configured key, using the minisign format and
 * OpenSSL. The key and signature texts are decoded into fixed-size parts and their key ids
 * compared. Then two Ed25519 checks follow: one over the package or its digest, the other over
 * that signature joined with the trusted comment. Success is returned only after both have passed.
 */
#include "shell/updater_signature.hpp"

#include <openssl/evp.h>

#include <memory>
#include <optional>
#include <vector>

namespace tv::shell {
namespace {

// With the two-letter algorithm mark in front, a key is 2 + 8 + 32 = 42 bytes and a signature 2 +
// 8 + 64 = 74.
constexpr std::size_t kKeyIdSize = 8;
constexpr std::size_t kPublicKeySize = 32;
constexpr std::size_t kSignatureSize = 64;

using Bytes = std::string;  // raw bytes

// Standard base64 (padding required, blanks and line breaks tolerated); nullopt when
// malformed.
std::optional<Bytes> base64_decode(std::string_view text) {
  std::unique_ptr<EVP_ENCODE_CTX, decltype(&EVP_ENCODE_CTX_free)> ctx(EVP_ENCODE_CTX_new(), EVP_ENCODE_CTX_free);
  // OpenSSL takes the length as an int, and this bound keeps the cast below in range.
  if (!ctx || text.size() > (1u << 30)) return std::nullopt;
  // Four characters yield three bytes, with three spare: a 56-character key line gets 45 bytes of
  // room for its 42.
  Bytes out(text.size() / 4 * 3 + 3, '\0');
  int len = 0, tail = 0;
  EVP_DecodeInit(ctx.get());
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  // Zero is a success too, meaning that the end of the data was seen, so only negative values
  // fail. An incomplete last group is caught by the final call.
  if (EVP_DecodeUpdate(ctx.get(), dst, &len, reinterpret_cast<const unsigned char*>(text.data()),
                       static_cast<int>(text.size())) < 0 ||
      EVP_DecodeFinal(ctx.get(), dst + len, &tail) != 1)
    return std::nullopt;
  out.resize(static_cast<std::size_t>(len + tail));
  return out;
}

// The views point into `text`, which must outlive them. "a\r\nb\n" gives "a" and "b": a closing
// line break adds no empty line.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (line.ends_with('\r')) line.remove_suffix(1);
    out.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return out;
}

struct PublicKey {
  Bytes key_id;
  Bytes key;
};

// The key line "RW..." decodes to "Ed", the key id and the 32-byte key.
std::optional<PublicKey> parse_public_key(std::string_view configured) {
  auto file = base64_decode(configured);
  if (!file) return std::nullopt;
  std::optional<Bytes> raw;
  // Either the whole key file (a comment line, then the key line) or just the key line.
  auto file_lines = lines(*file);
  // Raw key bytes may happen to contain a line break, so the number of lines alone would not tell
  // the two forms apart.
  if (file_lines.size() >= 2 && file_lines[0].starts_with("untrusted comment:"))
    raw = base64_decode(file_lines[1]);
  else
    raw = file;
  if (!raw || raw->size() != 2 + kKeyIdSize + kPublicKeySize || raw->substr(0, 2) != "Ed") return std::nullopt;
  return PublicKey{raw->substr(2, kKeyIdSize), raw->substr(2 + kKeyIdSize)};
}

struct Signature {
  bool prehashed;  // "ED": the signature covers the BLAKE2b-512 digest of the package
  Bytes key_id;
  Bytes signature;
  std::string trusted_comment;
  Bytes global_signature;  // over signature + trusted comment
};

// Expects a comment, the signature, the trusted comment and the global signature on four lines;
// further lines are ignored. The first comment is not covered by either signature.
std::optional<Signature> parse_signature(std::string_view encoded) {
  auto file = base64_decode(encoded);
  if (!file) return std::nullopt;
  auto l = lines(*file);
  // The space belongs to the prefix, as the global signature covers just the text behind it.
  constexpr std::string_view kTrusted = "trusted comment: ";
  if (l.size() < 4 || !l[0].starts_with("untrusted comment:") || !l[2].starts_with(kTrusted)) return std::nullopt;
  auto sig = base64_decode(l[1]);
  auto global = base64_decode(l[3]);
  if (!sig || !global || sig->size() != 2 + kKeyIdSize + kSignatureSize || global->size() != kSignatureSize)
    return std::nullopt;
  std::string alg = sig->substr(0, 2);
  if (alg != "Ed" && alg != "ED") return std::nullopt;
  // The comment is copied because the lines are views into `file`, which ends with this function.
  return Signature{alg == "ED", sig->substr(2, kKeyIdSize), sig->substr(2 + kKeyIdSize),
                   std::string(l[2].substr(kTrusted.size())), *global};
}

// No digest is named because Ed25519 does its own hashing and takes the whole message in one call.
// A key of the wrong length gives no key object and so fails.
bool ed25519_verify(const Bytes& key, std::string_view message, const Bytes& signature) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                  key.size()),
      EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!pkey || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                          reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

std::optional<Bytes> blake2b512(std::string_view data) {
  Bytes digest(EVP_MAX_MD_SIZE, '\0');
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), reinterpret_cast<unsigned char*>(digest.data()), &len, EVP_blake2b512(),
                 nullptr) != 1)
    return std::nullopt;
  // The buffer has room for the largest digest; this cuts it to the 64 bytes written.
  digest.resize(len);
  return digest;
}

}  // namespace

Status verify_package_signature(std::string_view package, std::string_view signature,
                                std::string_view public_key) {
  auto key = parse_public_key(public_key);
  if (!key)
    return fail("The configured update public key is not a valid signing key, so no update can be verified");
  auto sig = parse_signature(signature);
  if (!sig) return fail("The update's signature is malformed");
  // Gives a mismatched key its own message; a matching id proves nothing until the signatures are
  // checked.
  if (sig->key_id != key->key_id) return fail("The update was signed with a different key than the configured one");

  std::optional<Bytes> digest;
  if (sig->prehashed && !(digest = blake2b512(package))) return fail("The update's package could not be hashed");
  // The digest is set only for "ED" signatures; for "Ed" the package itself is the message.
  if (!ed25519_verify(key->key, digest ? std::string_view(*digest) : package, sig->signature))
    return fail("The update's signature does not match its package");
  if (!ed25519_verify(key->key, sig->signature + sig->trusted_comment, sig->global_signature))
    return fail("The update's signature has a trusted comment that does not verify");
  return ok_status();
}

}  // namespace tv::shell
