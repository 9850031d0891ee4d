/*
 * Checks signature verification and version comparison directly, with no server, settings or
 * installed program. Tables of cases pair each input with the exact error or order expected. Most
 * signatures come from the test signer, which can vary one property at a time; a further test uses
 * files written by the real minisign program, so that the signer and the verifier cannot agree on
 * a wrong format unnoticed.
 */
#include "shell/updater_signature.hpp"

#include <gtest/gtest.h>

#include "app/child_process.hpp"
#include "common/temp_dir.hpp"
#include "shell/updater_version.hpp"
#include "test_signer.hpp"

namespace tv::shell {
namespace {

using test::TestSigner;

const std::string kPackage = "#!/bin/sh\necho new version\n";
const std::string kBadKeyMessage =
    "The configured update public key is not a valid signing key, so no update can be verified";

TEST(UpdateSignature, AcceptsOnlyTheSignedPackageUnderTheConfiguredKey) {
  TestSigner signer, stranger, impostor;
  // With the signer's key id the impostor gets past the comparison of ids, so only the Ed25519
  // check is left to reject it.
  impostor.use_key_id_of(signer);
  TestSigner::Options plain;
  // Signs the package's own bytes instead of their BLAKE2b-512 digest; both forms have to verify.
  plain.prehashed = false;
  TestSigner::Options forged_comment;
  // The global signature now covers this text while the file shows the default comment. The
  // package's signature still verifies, so the error must come from the comment.
  forged_comment.signed_comment = "timestamp:1";
  std::string tampered = kPackage;
  // Flips one bit, turning the "b" of "/bin" into "c", and leaves the length as it was.
  tampered[3] ^= 1;

  struct Case {
    const char* what;
    std::string package, signature, key;
    std::string error;  // empty: verifies
  };
  // The key is accepted as the base64 of the whole key file or as its key line alone. A signature
  // file needs four lines, so the one with two is malformed before any key is tried.
  const Case cases[] = {
      {"pre-hashed", kPackage, signer.sign(kPackage), signer.public_key(), ""},
      {"plain", kPackage, signer.sign(kPackage, plain), signer.public_key(), ""},
      {"key line alone", kPackage, signer.sign(kPackage), signer.key_line(), ""},
      {"empty package", "", signer.sign(""), signer.public_key(), ""},
      {"tampered package", tampered, signer.sign(kPackage), signer.public_key(),
       "The update's signature does not match its package"},
      {"truncated package", kPackage.substr(1), signer.sign(kPackage), signer.public_key(),
       "The update's signature does not match its package"},
      {"other key", kPackage, stranger.sign(kPackage), signer.public_key(),
       "The update was signed with a different key than the configured one"},
      {"other key, same key id", kPackage, impostor.sign(kPackage), signer.public_key(),
       "The update's signature does not match its package"},
      {"forged trusted comment", kPackage, signer.sign(kPackage, forged_comment), signer.public_key(),
       "The update's signature has a trusted comment that does not verify"},
      {"not base64", kPackage, "%%%", signer.public_key(), "The update's signature is malformed"},
      {"empty signature", kPackage, "", signer.public_key(), "The update's signature is malformed"},
      {"signature of two lines", kPackage, test::base64("untrusted comment: x\nRWQ=\n"), signer.public_key(),
       "The update's signature is malformed"},
      {"placeholder key", kPackage, signer.sign(kPackage), "REPLACE_WITH_THE_UPDATE_SIGNING_PUBLIC_KEY_",
       kBadKeyMessage},
      {"empty key", kPackage, signer.sign(kPackage), "", kBadKeyMessage},
  };
  // If a bad case were accepted, it would be compared as an empty text and so still fail against
  // the expected error.
  for (const auto& c : cases) {
    Status s = verify_package_signature(c.package, c.signature, c.key);
    if (c.error.empty())
      EXPECT_TRUE(s) << c.what << ": " << s.error();
    else
      EXPECT_EQ(s ? "" : s.error(), c.error) << c.what;
  }
}

// Keys and signatures made by the minisign tool itself verify, and a changed file does not.
TEST(UpdateSignature, ReadsTheMinisignToolsFiles) {
  // Needs the minisign program to be installed; if it cannot be run, this test fails and is not
  // skipped.
  test::TempDir tmp;
  auto run = [&](std::vector<std::string> args) {
    auto r = app::run_program("minisign", args, tmp.path());
    ASSERT_TRUE(r) << "minisign: " << r.error();
    ASSERT_EQ(r->exit_code, 0) << r->err;
  };
  test::write_file(tmp / "package", kPackage);
  // -W makes a secret key without a password, as nobody is there to answer a prompt.
  run({"-G", "-W", "-p", "key.pub", "-s", "key.sec"});
  run({"-S", "-s", "key.sec", "-m", "package", "-t", "release 0.3.0"});
  // The tool's files are encoded whole, the form in which the configuration and the release carry
  // them.
  std::string key = test::base64(test::read_file(tmp / "key.pub"));
  std::string sig = test::base64(test::read_file(tmp / "package.minisig"));
  EXPECT_TRUE(verify_package_signature(kPackage, sig, key));
  EXPECT_FALSE(verify_package_signature(kPackage + " ", sig, key));
}

TEST(UpdateVersion, ComparesByPrecedence) {
  struct Case {
    const char* a;
    const char* b;
    int order;  // sign of compare(a, b)
  };
  // Parts compare as numbers, so 0.10.0 is above 0.9.0 and beta.2 below beta.11. A leading "v" and
  // anything after "+" do not count, and a numeric identifier sorts below a textual one.
  const Case cases[] = {
      {"0.2.2", "0.2.1", 1},           {"0.3.0", "0.2.9", 1},          {"0.10.0", "0.9.0", 1},
      {"1.0.0", "0.99.99", 1},         {"0.2.1", "0.2.1", 0},          {"v0.2.1", "0.2.1", 0},
      {"0.2.1+7", "0.2.1", 0},         {"0.2.1-beta", "0.2.1", -1},    {"0.2.2-beta", "0.2.1", 1},
      {"1.0.0-alpha", "1.0.0-alpha.1", -1}, {"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},
      {"1.0.0-beta.2", "1.0.0-beta.11", -1}, {"1.0.0-rc.1", "1.0.0-beta.11", 1},
  };
  for (const auto& c : cases) {
    auto a = parse_version(c.a), b = parse_version(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    int got = compare_versions(*a, *b);
    // Only the sign of the result is compared: 5 becomes 1 - 0 = 1 and -3 becomes 0 - 1 = -1.
    EXPECT_EQ((got > 0) - (got < 0), c.order) << c.a << " vs " << c.b;
  }
  // A version needs exactly three numbers without leading zeros, no empty identifier after "-" or
  // "+", and no space around it.
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-a..b", "1.2.3-01",
                          "1.2.3+", " 1.2.3", "1.2.3 ", "-1.2.3", "1.2.-3"})
    EXPECT_FALSE(parse_version(bad)) << '"' << bad << '"';
}

}  // namespace
}  // namespace tv::shell
