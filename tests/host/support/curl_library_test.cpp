#include "support/curl_library.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace tv {
namespace {

bool curl_is_mapped() {
  std::ifstream maps("/proc/self/maps");
  const std::string text{std::istreambuf_iterator<char>(maps), {}};
  return text.find("/libcurl.so") != std::string::npos;
}

// Linking libcurl again would put it and its dependencies back on every start.
TEST(CurlLibrary, IsOpenedOnFirstUseOnly) {
  EXPECT_FALSE(curl_is_mapped());
  const CurlLibrary* lib = curl_library();
  ASSERT_NE(lib, nullptr);
  EXPECT_TRUE(curl_is_mapped());
  EXPECT_EQ(curl_library(), lib);
  CURL* handle = lib->easy_init();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(lib->easy_setopt(handle, CURLOPT_URL, "https://example.invalid/"), CURLE_OK);
  lib->easy_cleanup(handle);
}

}  // namespace
}  // namespace tv
