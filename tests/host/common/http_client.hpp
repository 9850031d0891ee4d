/*
 * Sends requests to a server under test and hands the answers back. curl() quotes its arguments
 * into a shell command, collects the output and lets parse_reply split it into status, headers and
 * body; with_protocol prepares arguments for it. RawClient works apart from that: it writes the
 * given bytes to its own socket and returns what arrives unparsed. Neither throws on a refused
 * connection; status 0 or connected() shows it.
 */
#pragma once
// Real HTTP clients for host tests: the curl program (HTTP/1.1 and HTTP/2 prior knowledge)
// and raw loopback sockets for bytes no well-behaved client sends.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tv::test {

struct HttpReply {
  int status = 0;
  std::string version;  // "HTTP/1.1", "HTTP/2"
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string body;

  // Compares exactly, so `name` must be in lower case, as parse_reply stores it. Of repeated
  // headers the first wins.
  std::optional<std::string> header(const std::string& name) const {
    for (const auto& [k, v] : headers)
      if (k == name) return v;
    return std::nullopt;
  }
};

// Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped quote
// and opens it again: it's becomes 'it'\''s'. An empty string becomes '' and so stays an argument.
inline std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Parses "HTTP/x status\r\nname: value\r\n...\r\n\r\nbody", skipping interim 1xx answers.
inline HttpReply parse_reply(std::string raw) {
  HttpReply r;
  // Each pass cuts one header block off the front; after a 1xx block the rest begins with the next
  // status line.
  for (;;) {
    auto end = raw.find("\r\n\r\n");
    if (end == std::string::npos) return r;
    std::string head = raw.substr(0, end);
    raw.erase(0, end + 4);
    auto line_end = head.find("\r\n");
    std::string status_line = head.substr(0, line_end);
    auto sp = status_line.find(' ');
    r.version = status_line.substr(0, sp);
    r.status = std::stoi(status_line.substr(sp + 1, 3));
    if (r.status >= 100 && r.status < 200) continue;
    std::size_t pos = line_end == std::string::npos ? head.size() : line_end + 2;
    while (pos < head.size()) {
      auto next = head.find("\r\n", pos);
      if (next == std::string::npos) next = head.size();
      std::string line = head.substr(pos, next - pos);
      auto colon = line.find(':');
      std::string name = line.substr(0, colon);
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
      // An empty or all-blank value gives npos here, and erase then clears it whole.
      value.erase(0, value.find_first_not_of(' '));
      r.headers.emplace_back(name, value);
      pos = next + 2;
    }
    r.body = raw;
    return r;
  }
}

// Runs curl with `args` (one URL per call) and gives its parsed answer; status 0 when curl
// got none.
inline HttpReply curl(const std::vector<std::string>& args) {
  // -i prints the headers before the body, which parse_reply needs; --noproxy keeps proxy settings
  // in the environment out of the way.
  std::string cmd = "curl -s -i --noproxy '*' --max-time 30";
  for (const auto& a : args) cmd += " " + shell_quote(a);
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[65536];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return parse_reply(out);
}

inline std::vector<std::string> with_protocol(bool http2, std::vector<std::string> args) {
  args.insert(args.begin(), http2 ? "--http2-prior-knowledge" : "--http1.1");
  return args;
}

// A raw client connection to 127.0.0.1:port.
class RawClient {
 public:
  explicit RawClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~RawClient() { ::close(fd_); }
  // A copy would close the same descriptor a second time.
  RawClient(const RawClient&) = delete;

  bool connected() const { return connected_; }
  bool send(const std::string& bytes) {
    // MSG_NOSIGNAL turns a write to a closed connection into a false result instead of a SIGPIPE
    // that ends the test program.
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // Reads until the peer closes, `stop` appears, or `limit` passes; `closed` tells which.
  std::string read(std::chrono::milliseconds limit, const std::string& stop = "") {
    std::string out;
    // One deadline covers the whole read, so bytes trickling in cannot extend it.
    auto deadline = std::chrono::steady_clock::now() + limit;
    closed_ = false;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buf[65536];
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) {
        closed_ = true;
        break;
      }
      out.append(buf, static_cast<std::size_t>(n));
      // Searching all of `out` finds a `stop` split over two receives; bytes that came after it
      // stay in the result.
      if (!stop.empty() && out.find(stop) != std::string::npos) break;
    }
    return out;
  }
  bool closed() const { return closed_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
};

}  // namespace tv::test
