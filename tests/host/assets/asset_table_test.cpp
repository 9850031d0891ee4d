/*
 * Compares the embedded asset table with the built user interface on disk, which must be the same
 * build that was compiled in. Paths, bytes and script digests are worked out again from the files
 * and matched against the table and serve_asset. Further tests cover path lookup, which files are
 * stored uncompressed, and what a damaged compressed body gives.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "shell/asset_server.hpp"
#include "shell/asset_table.hpp"

namespace tv::shell {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Builds a script source as a Content-Security-Policy writes it, quotes included. The 32 hash
// bytes become 44 base64 characters plus a closing zero, which fits the 64-byte buffer; the
// returned length leaves out the zero.
std::string sha256_digest_source(const std::string& bytes) {
  unsigned char hash[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), hash);
  unsigned char b64[64];
  int n = EVP_EncodeBlock(b64, hash, sizeof hash);
  return "'sha256-" + std::string(reinterpret_cast<char*>(b64), n) + "'";
}

TEST(AssetTable, ServesEveryBuiltFileByteForByte) {
  const auto table = embedded_assets();
  ASSERT_TRUE(std::is_sorted(table.begin(), table.end(),
                             [](const EmbeddedAsset& a, const EmbeddedAsset& b) { return a.path < b.path; }));
  std::set<std::string> on_disk;
  // Table paths start with "/" and use forward slashes, so the disk paths are brought to that
  // form. Comparing whole sets catches files missing from the table as well as stale ones left in
  // it.
  for (const auto& e : fs::recursive_directory_iterator(TV_UI_DIST))
    if (e.is_regular_file()) on_disk.insert("/" + fs::relative(e.path(), TV_UI_DIST).generic_string());
  std::set<std::string> embedded;
  for (const auto& a : table) embedded.insert(std::string(a.path));
  EXPECT_EQ(embedded, on_disk);

  // Sets are used because the order of the digests does not matter. The comparison after the loop
  // demands one for each distinct script, and none for anything else.
  std::set<std::string> digests(script_digests().begin(), script_digests().end());
  std::set<std::string> expected_digests;
  for (const auto& path : on_disk) {
    SCOPED_TRACE(path);
    const std::string bytes = read_file(fs::path(TV_UI_DIST) / path.substr(1));
    const AssetResponse r = serve_asset(table, path);
    EXPECT_EQ(r.status, 200);
    // Holds for packed entries too, so it also checks that decompression gives back the original
    // bytes.
    EXPECT_EQ(r.body(), bytes);
    if (path.ends_with(".js")) {
      EXPECT_EQ(r.content_type, "text/javascript");
      expected_digests.insert(sha256_digest_source(bytes));
    }
  }
  EXPECT_EQ(digests, expected_digests);
}

TEST(AssetTable, ResolvesThePageAndRefusesUnknownPaths) {
  const auto table = embedded_assets();
  // "/" stands for the index page, and a query or fragment is dropped before the lookup. Nothing
  // else is normalised: "/../index.html" is not reduced to "/index.html", and a path without its
  // leading slash is unknown.
  struct Case {
    const char* path;
    int status;
    const char* type;
  } cases[] = {
      {"/", 200, "text/html"},
      {"/index.html?x=1#top", 200, "text/html"},
      {"/missing.js", 404, ""},
      {"/../index.html", 404, ""},
      {"index.html", 404, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const AssetResponse r = serve_asset(table, c.path);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.content_type, c.type);
    if (c.status == 404) EXPECT_TRUE(r.body().empty());
  }
}

// The page and what it names are served straight from the table; everything else is packed.
TEST(AssetTable, StoresOnlyTheFirstViewAsItIs) {
  const auto table = embedded_assets();
  const std::string page = read_file(fs::path(TV_UI_DIST) / "index.html");
  std::set<std::string> named = {"/index.html"};
  // The page refers to its files as quoted relative paths, so a table path such as "/a.js" is
  // searched for as "./a.js" between double quotes.
  for (const auto& a : table)
    if (page.find("\"." + std::string(a.path) + "\"") != std::string::npos) named.insert(std::string(a.path));
  EXPECT_GE(named.size(), 3u);  // the page, its script and its style sheet at least
  for (const auto& a : table) {
    SCOPED_TRACE(std::string(a.path));
    EXPECT_EQ(a.compressed, !named.contains(std::string(a.path)));
    const AssetResponse r = serve_asset(table, a.path);
    // Equal addresses, not just equal bytes, show that an uncompressed body points into the table
    // without a copy.
    if (!a.compressed) EXPECT_EQ(static_cast<const void*>(r.body().data()), static_cast<const void*>(a.data));
  }
}

TEST(AssetTable, CorruptBodiesDecompressToNothing) {
  // Arbitrary bytes that are no valid Brotli stream; the failure is reported as an empty string.
  const unsigned char junk[] = {0xff, 0x00, 0x12, 0x34, 0x56};
  EXPECT_EQ(brotli_decompress(junk, sizeof junk), "");
}

}  // namespace
}  // namespace tv::shell
