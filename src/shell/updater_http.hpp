#pragma once
#include <string>
#include <vector>

#include "support/result.hpp"

namespace tv::shell {

struct HttpsResponse {
  long status = 0;
  std::string body;
};

// One GET over https only: certificates and host names are verified (against `ca_file`
// when given, else the system's store), redirects are followed only to https, up to 5.
// `headers` are "Name: value" lines. Fails with the transfer's error text.
Result<HttpsResponse> https_get(const std::string& url, const std::vector<std::string>& headers,
                                const std::string& ca_file);

}  // namespace tv::shell
