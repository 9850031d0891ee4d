#pragma once
// Makes minisign-format keys and signatures with a fresh Ed25519 key pair, for tests.
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tv::test {

inline std::string base64(std::string_view raw) {
  std::string out(4 * ((raw.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(raw.data()), static_cast<int>(raw.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

class TestSigner {
 public:
  TestSigner() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free), key_id_(8, '\0') {
    if (!key_ || RAND_bytes(reinterpret_cast<unsigned char*>(key_id_.data()), 8) != 1)
      throw std::runtime_error("cannot make a test signing key");
  }

  // The key line of the public key file ("RW...").
  std::string key_line() const {
    std::string raw(32, '\0');
    std::size_t len = raw.size();
    EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char*>(raw.data()), &len);
    return base64("Ed" + key_id_ + raw);
  }

  // The configuration's form of the public key: base64 of the whole key file.
  std::string public_key() const { return base64("untrusted comment: test public key\n" + key_line() + "\n"); }

  struct Options {
    bool prehashed = true;
    std::string trusted_comment = "timestamp:1700000000\tfile:tindravel";
    std::string signed_comment;  // what the global signature covers; empty: trusted_comment
  };

  // The release's form of a signature: base64 of the whole signature file.
  std::string sign(std::string_view package, const Options& o) const {
    std::string message(package);
    if (o.prehashed) message = digest(package);
    std::string sig = raw_sign(message);
    std::string global = raw_sign(sig + (o.signed_comment.empty() ? o.trusted_comment : o.signed_comment));
    return base64("untrusted comment: signature from a test key\n" + base64((o.prehashed ? "ED" : "Ed") + key_id_ + sig) +
                  "\ntrusted comment: " + o.trusted_comment + "\n" + base64(global) + "\n");
  }
  std::string sign(std::string_view package) const { return sign(package, Options{}); }

  // A signer whose key differs but which claims this signer's key id.
  void use_key_id_of(const TestSigner& other) { key_id_ = other.key_id_; }

 private:
  static std::string digest(std::string_view data) {
    std::string out(64, '\0');
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), reinterpret_cast<unsigned char*>(out.data()), &len, EVP_blake2b512(), nullptr);
    return out;
  }
  std::string raw_sign(std::string_view message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::string sig(64, '\0');
    std::size_t len = sig.size();
    if (EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1)
      throw std::runtime_error("cannot sign");
    return sig;
  }

  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
  std::string key_id_;
};

}  // namespace tv::test
