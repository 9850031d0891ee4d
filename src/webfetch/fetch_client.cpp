/*
 * Performs a single HTTP GET over libcurl, restricted to a given list of socket addresses and a
 * body limit. build_fetch_client sets up one easy handle, and each get then runs a transfer on it.
 * While that transfer runs, libcurl calls back into the same Impl: open_socket filters the
 * destination, on_header decides whether the body is wanted, and on_body collects it. The
 * callbacks only leave flags and data in Impl, and get reads them afterwards to tell a deliberate
 * stop from a real failure.
 */
#include "webfetch/fetch_client.hpp"

#include <sys/socket.h>

#include <algorithm>

#include "support/curl_library.hpp"

namespace tv::webfetch {
namespace {

constexpr const char* kBuilderError = "builder error";

// An undeclared length passes here and is left to on_body to count. With a limit of 8388608, a
// declared 8388608 is read and 8388609 is not.
bool wants_body(long status, std::optional<std::uint64_t> declared, std::uint64_t limit) {
  return status >= 200 && status <= 299 && (!declared || *declared <= limit);
}

}  // namespace

struct FetchClient::Impl {
  const CurlLibrary* lib = nullptr;
  CURL* curl = nullptr;
  curl_slist* resolve = nullptr;
  std::vector<SocketAddress> allowed;
  std::uint64_t body_limit = 0;

  // Per request.
  bool head_done = false;
  // Set when on_header ends the transfer on purpose. easy_perform then reports an error although
  // the head is complete and usable, as for a 301 whose Location is wanted.
  bool stopped_after_head = false;
  bool over_limit = false;
  std::optional<std::uint64_t> declared;
  std::string body;

  // The handle goes first because CURLOPT_RESOLVE keeps a pointer to the list rather than a copy.
  ~Impl() {
    if (curl) lib->easy_cleanup(curl);
    if (resolve) lib->slist_free_all(resolve);
  }

  // Connections go only to vetted addresses, whatever the client resolved.
  static curl_socket_t open_socket(void* self, curlsocktype, curl_sockaddr* address) {
    const auto& allowed = static_cast<Impl*>(self)->allowed;
    auto target = from_sockaddr(&address->addr, address->addrlen);
    // The comparison covers the port as well as the address. CURL_SOCKET_BAD makes libcurl treat
    // this connection attempt as failed, so no socket is opened.
    if (!target || std::find(allowed.begin(), allowed.end(), *target) == allowed.end()) return CURL_SOCKET_BAD;
    return socket(address->family, address->socktype, address->protocol);
  }

  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    const std::size_t length = size * count;
    const std::string_view line(data, length);
    // libcurl delivers one header line per call, line end included, so a bare line end marks the
    // end of the head. Returning the full length means "carry on".
    if (line != "\r\n" && line != "\n") return length;
    long status = 0;
    impl->lib->easy_getinfo(impl->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 100 && status <= 199) return length;  // an interim head; the real one follows
    impl->head_done = true;
    curl_off_t declared = -1;
    impl->lib->easy_getinfo(impl->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
    // libcurl reports -1 when the length is unknown, and declared then stays unset instead of
    // becoming a huge unsigned number.
    if (declared >= 0) impl->declared = static_cast<std::uint64_t>(declared);
    if (wants_body(status, impl->declared, impl->body_limit)) return length;
    impl->stopped_after_head = true;
    // Any count other than length makes libcurl abort the transfer, which keeps an unwanted body
    // from being read.
    return 0;
  }

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    const std::size_t length = size * count;
    // Tested before the append, so body never grows past the limit, even when no length was
    // declared. A body of exactly body_limit bytes is accepted.
    if (impl->body.size() + length > impl->body_limit) {
      impl->over_limit = true;
      return 0;
    }
    impl->body.append(data, length);
    return length;
  }
};

FetchClient::FetchClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FetchClient::FetchClient(FetchClient&&) noexcept = default;
FetchClient::~FetchClient() = default;

Result<FetchClient> build_fetch_client(const std::string& host_text, std::vector<SocketAddress> addresses,
                                       std::chrono::milliseconds time_limit, std::uint64_t body_limit) {
  auto impl = std::make_unique<FetchClient::Impl>();
  impl->lib = curl_library();
  if (!impl->lib) return fail(kBuilderError);
  impl->allowed = std::move(addresses);
  impl->body_limit = body_limit;
  impl->curl = impl->lib->easy_init();
  // The list must not be empty, since the pin below takes its port from the first address.
  if (!impl->curl || impl->allowed.empty()) return fail(kBuilderError);
  CURL* c = impl->curl;

  // A name is pinned to the vetted addresses; literal hosts need no entry.
  if (!host_text.empty() && host_text.front() != '[') {
    // Builds libcurl's "name:port:address,address" form, for example "name:443:first,[second]"
    // with an IPv6 second address. The entry has room for one port only, that of the first
    // address.
    std::string entry = host_text + ":" + std::to_string(impl->allowed.front().port) + ":";
    for (std::size_t i = 0; i < impl->allowed.size(); ++i) {
      const auto& ip = impl->allowed[i].ip;
      entry += (i ? "," : "") + (ip.is_v4() ? ip.to_string() : "[" + ip.to_string() + "]");
    }
    impl->resolve = impl->lib->slist_append(nullptr, entry.c_str());
    if (!impl->resolve) return fail(kBuilderError);
  }

  // The chain stops at the first option that is refused, so a partly configured client is never
  // handed out. The callbacks receive a raw Impl pointer, which stays valid when the FetchClient
  // is moved because only the unique_ptr changes hands.
  const bool ok =
      impl->lib->easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      impl->lib->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
      impl->lib->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
      // An empty proxy also ignores the proxy environment variables.
      impl->lib->easy_setopt(c, CURLOPT_PROXY, "") == CURLE_OK &&
      impl->lib->easy_setopt(c, CURLOPT_NOPROXY, "*") == CURLE_OK &&
      impl->lib->easy_setopt(c, CURLOPT_HTTP_CONTENT_DECODING, 0L) == CURLE_OK &&
      impl->lib->easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
      impl->lib->easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
      impl->lib->easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(time_limit.count())) == CURLE_OK &&
      impl->lib->easy_setopt(c, CURLOPT_USERAGENT, kUserAgent) == CURLE_OK &&
      impl->lib->easy_setopt(c, CURLOPT_PATH_AS_IS, 1L) == CURLE_OK &&
      (!impl->resolve || impl->lib->easy_setopt(c, CURLOPT_RESOLVE, impl->resolve) == CURLE_OK) &&
      impl->lib->easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &FetchClient::Impl::open_socket) == CURLE_OK &&
      impl->lib->easy_setopt(c, CURLOPT_OPENSOCKETDATA, impl.get()) == CURLE_OK &&
      impl->lib->easy_setopt(c, CURLOPT_HEADERFUNCTION, &FetchClient::Impl::on_header) == CURLE_OK &&
      impl->lib->easy_setopt(c, CURLOPT_HEADERDATA, impl.get()) == CURLE_OK &&
      impl->lib->easy_setopt(c, CURLOPT_WRITEFUNCTION, &FetchClient::Impl::on_body) == CURLE_OK &&
      impl->lib->easy_setopt(c, CURLOPT_WRITEDATA, impl.get()) == CURLE_OK;
  if (!ok) return fail(kBuilderError);
  return FetchClient(std::move(impl));
}

Result<HopResponse> FetchClient::get(const Url& url) {
  Impl& s = *impl_;
  // A client can serve several requests, so what the last one left must not leak into this one.
  s.head_done = s.stopped_after_head = s.over_limit = false;
  s.declared.reset();
  s.body.clear();
  // The fragment is never sent; everything else is our own serialisation.
  const std::string target = url.href(false);
  CURLcode rc = s.lib->easy_setopt(s.curl, CURLOPT_URL, target.c_str());
  if (rc == CURLE_OK) rc = s.lib->easy_perform(s.curl);
  // Tested before rc, because a stop in on_body also makes easy_perform fail and would otherwise
  // be reported as a decoding error.
  if (s.over_limit) return fail("Response exceeds the " + std::to_string(s.body_limit / (1024 * 1024)) + " MiB limit");
  if (rc != CURLE_OK && !s.stopped_after_head) {
    // Without a complete head the request itself failed, for instance on connecting or in the TLS
    // handshake; after it, the body broke off.
    if (!s.head_done) return fail("Failed to fetch URL: error sending request for url (" + url.href() + ")");
    return fail("Failed to read response: error decoding response body");
  }
  HopResponse response;
  s.lib->easy_getinfo(s.curl, CURLINFO_RESPONSE_CODE, &response.status);
  response.declared_length = s.declared;
  curl_header* location = nullptr;
  // Index 0 picks the first value and -1 the last request made. The header belongs to the handle,
  // so its value is copied into the response.
  if (s.lib->easy_header(s.curl, "location", 0, CURLH_HEADER, -1, &location) == CURLHE_OK)
    response.location = location->value;
  curl_header* type = nullptr;
  if (s.lib->easy_header(s.curl, "content-type", 0, CURLH_HEADER, -1, &type) == CURLHE_OK) response.content_type = type->value;
  response.body = std::move(s.body);
  return response;
}

}  // namespace tv::webfetch
