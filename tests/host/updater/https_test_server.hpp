#pragma once
// A small HTTPS server on 127.0.0.1 for the updater's tests: fixed answers per path, and a
// record of the requests it saw.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tv::test {

// A self-signed certificate for 127.0.0.1 (EC P-256), PEM encoded.
struct TestCertificate {
  std::string cert_pem;
  std::string key_pem;
};
TestCertificate make_test_certificate();

class HttpsTestServer {
 public:
  struct Response {
    unsigned status = 200;
    std::string body;
  };
  struct Request {
    std::string target;
    std::string accept;
    std::string user_agent;
  };

  explicit HttpsTestServer(const TestCertificate& cert);
  ~HttpsTestServer();

  // Paths without a route answer 404.
  void route(const std::string& target, Response response);
  std::string url(std::string_view path) const;
  std::vector<Request> requests() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tv::test
