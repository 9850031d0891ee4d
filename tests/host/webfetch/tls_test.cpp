// HTTPS certificates are verified: a loopback TLS server with a self-signed certificate,
// which answers any request that gets through, is refused.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "webfetch/fetch.hpp"

namespace tv::webfetch {
namespace {

TEST(FetchTls, RefusesACertificateThatNoTrustedRootSigned) {
  const auto dir = std::filesystem::temp_directory_path() / ("tv-tls-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
  const std::string make_cert = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
                                "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -days 1 -keyout " +
                                key + " -out " + cert + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make_cert.c_str()), 0);

  // One connection, then the server ends by itself; the time-out bounds it otherwise.
  const std::string serve = "timeout 30 openssl s_server -accept 127.0.0.1:0 -naccept 1 -www -cert " + cert +
                            " -key " + key + " 2>&1";
  FILE* server = ::popen(serve.c_str(), "r");
  ASSERT_NE(server, nullptr);
  char line[256];
  int port = 0;
  while (port == 0 && std::fgets(line, sizeof line, server))
    std::sscanf(line, "ACCEPT 127.0.0.1:%d", &port);
  ASSERT_NE(port, 0) << "the TLS server did not start";

  const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/";
  FetchOptions options{[](const IpAddress& a) { return a == IpAddress::v4(0x7F000001); }, std::chrono::seconds(10)};
  auto page = fetch_url(url, options);
  EXPECT_EQ(page.ok() ? "fetched: " + page->substr(0, 40) : page.error(),
            "Failed to fetch URL: error sending request for url (" + url + ")");
  ::pclose(server);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tv::webfetch
