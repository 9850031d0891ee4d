/*
 * Performs one blocking GET through libcurl, whose functions are reached by way of a table that
 * may be absent. The body gathers in memory while the transfer runs, and the HTTP status is handed
 * back unjudged: a 404 is a successful result here, and callers must test for it.
 */
#include "shell/updater_http.hpp"

#include <memory>

#include "support/curl_library.hpp"

namespace tv::shell {
namespace {

// Runs once per received chunk, hence the append. Returning any other count would make libcurl
// abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* sink) {
  static_cast<std::string*>(sink)->append(data, size * count);
  return size * count;
}

}  // namespace

Result<HttpsResponse> https_get(const std::string& url, const std::vector<std::string>& headers,
                                const std::string& ca_file) {
  const CurlLibrary* lib = curl_library();
  if (!lib) return fail("Could not start an HTTPS request: libcurl is not available");
  std::unique_ptr<CURL, decltype(lib->easy_cleanup)> curl(lib->easy_init(), lib->easy_cleanup);
  if (!curl) return fail("Could not start an HTTPS request");
  curl_slist* list = nullptr;
  for (const auto& h : headers) list = lib->slist_append(list, h.c_str());
  // libcurl keeps only the pointer to this list, so it must live until the transfer ends.
  std::unique_ptr<curl_slist, decltype(lib->slist_free_all)> header_list(list, lib->slist_free_all);

  HttpsResponse response;
  char error[CURL_ERROR_SIZE] = "";
  CURL* c = curl.get();
  lib->easy_setopt(c, CURLOPT_URL, url.c_str());
  lib->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  lib->easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  lib->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  lib->easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  lib->easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  lib->easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca_file.empty()) lib->easy_setopt(c, CURLOPT_CAINFO, ca_file.c_str());
  // A stalled server must not hold a worker for ever.
  lib->easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  // Gives up after 60 seconds below one byte per second. There is no total limit, so a long
  // download may continue while data flows.
  lib->easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  lib->easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
  lib->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(c, CURLOPT_HTTPHEADER, header_list.get());
  lib->easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  lib->easy_setopt(c, CURLOPT_WRITEDATA, &response.body);
  lib->easy_setopt(c, CURLOPT_ERRORBUFFER, error);

  CURLcode rc = lib->easy_perform(c);
  // The buffer stays empty when libcurl has no detail to add; the general text for the code then
  // serves.
  if (rc != CURLE_OK) return fail(*error ? error : lib->easy_strerror(rc));
  lib->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  return response;
}

}  // namespace tv::shell
