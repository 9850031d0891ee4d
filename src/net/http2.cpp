// Cleartext HTTP/2 (prior knowledge) on an accepted connection, with nghttp2 doing the framing.
#include <utility>

#include <nghttp2/nghttp2.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <cstring>
#include <limits>
#include <map>

#include "net/connection.hpp"

namespace tv::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
using boost::system::error_code;

namespace {

auto redirect(error_code& ec) { return asio::redirect_error(asio::use_awaitable, ec); }

// State of one stream, filled by the nghttp2 callbacks and read by the coroutine that serves it.
// It is held by shared_ptr because on_stream_close drops it from the map while that coroutine may
// still be running.
struct Stream {
  std::int32_t id = 0;
  Request request;
  std::string body;
  bool body_done = false;
  bool overflow = false;
  bool discard = false;  // the handler is done with the body
  bool closed = false;
  asio::steady_timer* waiter = nullptr;  // a body reader waiting for more data
  Response response;
  std::size_t sent = 0;

  void wake() {
    if (waiter) waiter->cancel();
  }
};

// Waits until the request body is complete, the stream closes, more than `limit` bytes are
// held, or `timeout` passes without news from the stream; false on time-out.
Task<bool> await_body(Stream& st, std::size_t limit, std::chrono::milliseconds timeout) {
  asio::steady_timer timer(co_await asio::this_coro::executor);
  st.waiter = &timer;
  bool in_time = true;
  while (in_time && !st.body_done && !st.overflow && !st.closed && st.body.size() <= limit) {
    // Restarted on each pass, so the time-out measures silence rather than the total time.
    timer.expires_after(timeout);
    error_code ec;
    co_await timer.async_wait(redirect(ec));
    // wake() cancels the timer, which ends the wait with operation_aborted; a wait that ends
    // without error ran out of time.
    in_time = ec == asio::error::operation_aborted;
  }
  // The timer dies with this coroutine, so wake() must not find it any more.
  st.waiter = nullptr;
  co_return in_time;
}

class Http2Source : public RequestSource {
 public:
  Http2Source(std::shared_ptr<Stream> stream, std::chrono::milliseconds timeout)
      : stream_(std::move(stream)), timeout_(timeout) {}

  Task<BodyRead> read_body(std::size_t limit) override {
    auto& st = *stream_;
    bool in_time = co_await await_body(st, limit, timeout_);
    // Tested before the time-out, so an oversized body is reported as TooLarge in either case.
    // With a limit of 10, the eleventh byte is enough.
    if (st.overflow || st.body.size() > limit) {
      st.overflow = true;
      st.body.clear();
      co_return BodyRead{BodyRead::Outcome::TooLarge, {}, "length limit exceeded"};
    }
    if (!in_time) co_return BodyRead{BodyRead::Outcome::Failed, {}, "timed out"};
    if (!st.body_done) co_return BodyRead{BodyRead::Outcome::Failed, {}, "stream closed"};
    co_return BodyRead{BodyRead::Outcome::Ok, std::move(st.body), {}};
  }

 private:
  std::shared_ptr<Stream> stream_;
  std::chrono::milliseconds timeout_;
};

// Drives one nghttp2 session over one socket. run() feeds received bytes to nghttp2, whose
// callbacks update `streams_` and start a serve_stream coroutine per request; these queue answers,
// and flush() writes them. Everything runs on the connection's single thread, so no locks are
// needed, but state may change across a co_await.
class Http2Connection : public std::enable_shared_from_this<Http2Connection> {
 public:
  Http2Connection(std::shared_ptr<Hub> hub, std::shared_ptr<Connection> conn)
      : hub_(std::move(hub)), conn_(std::move(conn)) {}

  ~Http2Connection() {
    if (session_) nghttp2_session_del(session_);
  }

  Task<void> run(beast::flat_buffer buffer) {
    if (!open_session()) co_return;
    auto self = shared_from_this();
    // Weak, because this object owns `conn_` and `conn_` holds the hook: a shared pointer would
    // form a cycle.
    conn_->on_stop = [weak = weak_from_this()] {
      if (auto c = weak.lock()) c->begin_shutdown();
    };
    // The bytes read while detecting the protocol include the preface, which the nghttp2 server
    // session expects to see first.
    std::string initial(static_cast<const char*>(buffer.data().data()), buffer.size());
    if (!receive(initial.data(), initial.size())) {
      close();
      co_return;
    }
    co_await flush(self);
    char data[16 * 1024];
    while (!finished()) {
      // Only an idle connection is put on the header deadline. While streams are open, the waits
      // for their bodies use io_timeout instead.
      if (streams_.empty())
        conn_->expires_after(hub_->options.header_timeout);
      else
        conn_->expires_never();
      error_code ec;
      std::size_t n = co_await conn_->socket.async_read_some(asio::buffer(data), redirect(ec));
      if (ec || !receive(data, n)) break;
      co_await flush(self);
    }
    close();
  }

 private:
  bool open_session() {
    nghttp2_session_callbacks* cb = nullptr;
    if (nghttp2_session_callbacks_new(&cb) != 0) return false;
    nghttp2_session_callbacks_set_on_begin_headers_callback(cb, &on_begin_headers);
    nghttp2_session_callbacks_set_on_header_callback(cb, &on_header);
    nghttp2_session_callbacks_set_on_frame_recv_callback(cb, &on_frame_recv);
    nghttp2_session_callbacks_set_on_data_chunk_recv_callback(cb, &on_data_chunk);
    nghttp2_session_callbacks_set_on_stream_close_callback(cb, &on_stream_close);
    int rv = nghttp2_session_server_new(&session_, cb, this);
    // The session keeps its own copy of the callbacks, so the table can go whether or not creation
    // succeeded.
    nghttp2_session_callbacks_del(cb);
    if (rv != 0) return false;
    nghttp2_settings_entry settings[] = {{NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS, 32}};
    return nghttp2_submit_settings(session_, NGHTTP2_FLAG_NONE, settings, 1) == 0;
  }

  bool receive(const char* data, std::size_t n) {
    return nghttp2_session_mem_recv(session_, reinterpret_cast<const std::uint8_t*>(data), n) >= 0;
  }

  bool finished() const {
    return !nghttp2_session_want_read(session_) && !nghttp2_session_want_write(session_);
  }

  void close() { conn_->close(); }

  // Sends everything nghttp2 has queued; one writer at a time, the others leave it the work.
  // `self` keeps the connection alive while the coroutine has yet to start.
  Task<void> flush(std::shared_ptr<Http2Connection> self) {
    // The active writer asks nghttp2 again after each write, so it also picks up the frames queued
    // by the caller that returns here.
    if (writing_) co_return;
    writing_ = true;
    for (;;) {
      std::string out;
      while (out.size() < 64 * 1024) {
        const std::uint8_t* chunk = nullptr;
        auto n = nghttp2_session_mem_send(session_, &chunk);
        if (n <= 0) break;
        // Copied because the chunk is valid only until the next nghttp2_session_mem_send.
        out.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(n));
      }
      if (out.empty()) break;
      error_code ec;
      co_await asio::async_write(conn_->socket, asio::buffer(out), redirect(ec));
      if (ec) {
        close();
        break;
      }
    }
    // There is no co_await between finding the queue empty and this line, so no frame can be
    // queued unnoticed in between.
    writing_ = false;
    // run() may be suspended in a read at this point; closing the socket ends it.
    if (finished()) close();
  }

  void begin_shutdown() {
    // Streams up to the last processed one may still finish; on_frame_recv refuses new ones once
    // `stopping` is set.
    nghttp2_submit_goaway(session_, NGHTTP2_FLAG_NONE, nghttp2_session_get_last_proc_stream_id(session_),
                          NGHTTP2_NO_ERROR, nullptr, 0);
    asio::co_spawn(conn_->executor, flush(shared_from_this()), asio::detached);
  }

  Task<void> serve_stream(std::shared_ptr<Http2Connection> self, std::shared_ptr<Stream> st) {
    Http2Source source(st, hub_->options.io_timeout);
    st->request.source = &source;
    Response res;
    try {
      res = co_await hub_->service(st->request);
    } catch (const std::exception& e) {
      res = Response::text(500, e.what());
    }
    st->request.source = nullptr;
    // What the handler left unread is dropped as it comes; the answer goes out once the
    // client has sent it all, since clients tend not to read while they send.
    st->discard = true;
    // Cleared because await_body returns at once on overflow, which would skip the wait for the
    // end of the request.
    st->overflow = false;
    st->body.clear();
    // Discarded chunks do not call wake(), so this wait ends with the end of the request, a closed
    // stream, or one io_timeout.
    bool in_time = co_await await_body(*st, std::numeric_limits<std::size_t>::max(), hub_->options.io_timeout);
    if (st->closed) co_return;
    submit(*st, std::move(res));
    if (!in_time) nghttp2_submit_rst_stream(session_, NGHTTP2_FLAG_NONE, st->id, NGHTTP2_NO_ERROR);
    co_await flush(self);
  }

  void submit(Stream& st, Response res) {
    // Kept in the stream because nghttp2 fetches the body later, through read_body_chunk.
    st.response = std::move(res);
    const bool head = st.request.method == "HEAD";
    std::string status = std::to_string(st.response.status);
    // Taken before a HEAD answer loses its body: a 120-byte page still states 120.
    std::string length = std::to_string(st.response.body.size());
    std::vector<nghttp2_nv> nva;
    auto add = [&](const std::string& name, const std::string& value) {
      // nghttp2 copies names and values under NGHTTP2_NV_FLAG_NONE, so the local strings may go
      // out of scope after the submit.
      nva.push_back({reinterpret_cast<std::uint8_t*>(const_cast<char*>(name.data())),
                     reinterpret_cast<std::uint8_t*>(const_cast<char*>(value.data())), name.size(), value.size(),
                     NGHTTP2_NV_FLAG_NONE});
    };
    static const std::string kStatus = ":status", kLength = "content-length";
    add(kStatus, status);
    for (const auto& [name, value] : st.response.headers) add(name, value);
    add(kLength, length);
    if (head || st.response.body.empty()) st.response.body.clear();
    nghttp2_data_provider provider{};
    provider.source.ptr = &st;
    provider.read_callback = &read_body_chunk;
    // Without a provider the header frame itself ends the stream.
    nghttp2_submit_response(session_, st.id, nva.data(), nva.size(), st.response.body.empty() ? nullptr : &provider);
  }

  static ssize_t read_body_chunk(nghttp2_session*, std::int32_t, std::uint8_t* buf, std::size_t length,
                                 std::uint32_t* flags, nghttp2_data_source* source, void*) {
    auto& st = *static_cast<Stream*>(source->ptr);
    // With a 20000-byte body and room for 16384, the first call copies 16384 bytes and the second
    // 3616, which sets EOF.
    std::size_t n = std::min(length, st.response.body.size() - st.sent);
    std::memcpy(buf, st.response.body.data() + st.sent, n);
    st.sent += n;
    if (st.sent == st.response.body.size()) *flags |= NGHTTP2_DATA_FLAG_EOF;
    return static_cast<ssize_t>(n);
  }

  Stream* find(std::int32_t id) {
    auto it = streams_.find(id);
    return it == streams_.end() ? nullptr : it->second.get();
  }

  static Http2Connection& of(void* user) { return *static_cast<Http2Connection*>(user); }

  static int on_begin_headers(nghttp2_session*, const nghttp2_frame* frame, void* user) {
    // Trailers also arrive as HEADERS but in another category; they must not replace the stream's
    // state.
    if (frame->hd.type != NGHTTP2_HEADERS || frame->headers.cat != NGHTTP2_HCAT_REQUEST) return 0;
    auto st = std::make_shared<Stream>();
    st->id = frame->hd.stream_id;
    st->request.version = 20;
    of(user).streams_[st->id] = std::move(st);
    return 0;
  }

  static int on_header(nghttp2_session*, const nghttp2_frame* frame, const std::uint8_t* name, std::size_t namelen,
                       const std::uint8_t* value, std::size_t valuelen, std::uint8_t, void* user) {
    Stream* st = of(user).find(frame->hd.stream_id);
    if (!st) return 0;
    std::string_view n(reinterpret_cast<const char*>(name), namelen);
    std::string v(reinterpret_cast<const char*>(value), valuelen);
    auto& req = st->request;
    // `:authority` becomes "host", as handlers know it from HTTP/1; other pseudo-headers such as
    // `:scheme` are dropped.
    if (n == ":method")
      req.method = std::move(v);
    else if (n == ":path")
      req.target = std::move(v);
    else if (n == ":authority")
      req.headers.emplace_back("host", std::move(v));
    else if (!n.starts_with(':'))
      req.headers.emplace_back(std::string(n), std::move(v));
    return 0;
  }

  static int on_frame_recv(nghttp2_session*, const nghttp2_frame* frame, void* user) {
    auto& c = of(user);
    auto it = c.streams_.find(frame->hd.stream_id);
    // Connection-level frames carry stream id 0, which is not in the map, so the flag test below
    // never sees a SETTINGS or PING ACK, which uses the same bit.
    if (it == c.streams_.end()) return 0;
    auto& st = it->second;
    if (frame->hd.flags & NGHTTP2_FLAG_END_STREAM) {
      st->body_done = true;
      st->wake();
    }
    // The handler starts as soon as the request head is complete; its read_body waits for the
    // rest.
    if (frame->hd.type == NGHTTP2_HEADERS && frame->headers.cat == NGHTTP2_HCAT_REQUEST) {
      if (c.conn_->stopping) {
        nghttp2_submit_rst_stream(c.session_, NGHTTP2_FLAG_NONE, st->id, NGHTTP2_REFUSED_STREAM);
        return 0;
      }
      asio::co_spawn(c.conn_->executor, c.serve_stream(c.shared_from_this(), st), asio::detached);
    }
    return 0;
  }

  static int on_data_chunk(nghttp2_session*, std::uint8_t, std::int32_t id, const std::uint8_t* data, std::size_t len,
                           void* user) {
    auto& c = of(user);
    Stream* st = c.find(id);
    if (!st || st->discard || st->overflow) return 0;
    st->body.append(reinterpret_cast<const char*>(data), len);
    // This cap applies whatever the reader's own limit is, since data may arrive before the
    // handler asks for it.
    if (st->body.size() > c.hub_->options.http2_body_buffer) {
      st->overflow = true;
      st->body.clear();
      st->body.shrink_to_fit();
    }
    st->wake();
    return 0;
  }

  static int on_stream_close(nghttp2_session*, std::int32_t id, std::uint32_t, void* user) {
    auto& c = of(user);
    auto it = c.streams_.find(id);
    if (it == c.streams_.end()) return 0;
    // Set before the wake-up, because the woken reader tests it.
    it->second->closed = true;
    it->second->wake();
    c.streams_.erase(it);
    return 0;
  }

  std::shared_ptr<Hub> hub_;
  std::shared_ptr<Connection> conn_;
  nghttp2_session* session_ = nullptr;
  // Open streams only; when it is empty the connection counts as idle.
  std::map<std::int32_t, std::shared_ptr<Stream>> streams_;
  bool writing_ = false;
};

}  // namespace

Task<void> serve_http2(std::shared_ptr<Hub> hub, std::shared_ptr<Connection> conn, beast::flat_buffer buffer) {
  auto c = std::make_shared<Http2Connection>(std::move(hub), conn);
  co_await c->run(std::move(buffer));
  conn->on_stop = nullptr;
}

}  // namespace tv::net
