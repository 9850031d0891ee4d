// The relay benchmark's two halves in one program:
//   bench_collab                                  runs the relay on a free loopback port, prints
//                                                 the port, serves until standard input closes;
//   bench_collab client PORT MEMBERS SIZE FRAMES THREADS
//                                                 joins MEMBERS clients to one room of the relay
//                                                 on PORT, sends FRAMES binary frames of SIZE
//                                                 bytes from the first member and prints
//                                                 "<frames delivered per second> <p99 ms>".
// The client spreads its members over THREADS receiving threads and gives the sender a thread
// of its own, so the relay rather than the client sets the pace.
#include <utility>

#include <algorithm>
#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "collab/relay.hpp"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using Socket = beast::websocket::stream<asio::ip::tcp::socket>;

// Frames in flight towards the slowest member, well inside the relay's backlog per member
// (a member further behind is cut off by design).
constexpr int kWindow = 32;
constexpr auto kRunLimit = std::chrono::seconds(120);

std::uint64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int serve() {
  auto server = tv::collab::start_relay("127.0.0.1", 0);
  if (!server) {
    std::fprintf(stderr, "cannot start the relay: %s\n", server.error().c_str());
    return 1;
  }
  std::printf("%u\n", static_cast<unsigned>((*server)->port()));
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  (*server)->stop();
  return 0;
}

// What one receiving thread saw: latencies in nanoseconds and when its last frame came.
struct ThreadStats {
  std::vector<std::uint64_t> latencies;
  std::uint64_t last = 0;
};

struct Run {
  int frames;
  std::size_t size;
  std::unique_ptr<std::atomic<int>[]> received;
  int members;
  std::atomic<int> finished{0};
  std::atomic<bool> failed{false};

  int slowest() const {
    int low = frames;
    for (int k = 0; k < members; ++k) low = std::min(low, received[k].load(std::memory_order_acquire));
    return low;
  }
};

asio::awaitable<void> receive(Socket& ws, int k, Run& run, ThreadStats& stats) {
  beast::flat_buffer buf;
  try {
    for (int n = 0; n < run.frames; ++n) {
      co_await ws.async_read(buf, asio::use_awaitable);
      std::uint64_t sent = 0;
      std::memcpy(&sent, buf.data().data(), sizeof sent);
      const std::uint64_t now = now_ns();
      stats.latencies.push_back(now - sent);
      stats.last = std::max(stats.last, now);
      buf.consume(buf.size());
      run.received[k].store(n + 1, std::memory_order_release);
    }
    run.finished.fetch_add(1);
  } catch (const std::exception&) {
    run.failed = true;
  }
}

asio::awaitable<void> send(Socket& ws, Run& run) {
  std::string frame(run.size, '\0');
  auto executor = co_await asio::this_coro::executor;
  try {
    for (int i = 0; i < run.frames; ++i) {
      while (i - run.slowest() >= kWindow) {
        if (run.failed) co_return;
        co_await asio::post(executor, asio::use_awaitable);  // lets this thread's reads go on
      }
      const std::uint64_t stamp = now_ns();
      std::memcpy(frame.data(), &stamp, sizeof stamp);
      co_await ws.async_write(asio::buffer(frame), asio::use_awaitable);
    }
  } catch (const std::exception&) {
    run.failed = true;
  }
}

int client(unsigned short port, int members, std::size_t size, int frames, int threads) {
  // Context 0 is the sender's (its member receives there too); the others take the rest.
  std::vector<std::unique_ptr<asio::io_context>> contexts;
  for (int t = 0; t <= threads; ++t) contexts.push_back(std::make_unique<asio::io_context>(1));
  std::vector<ThreadStats> stats(contexts.size());
  Run run{frames, size, std::make_unique<std::atomic<int>[]>(members), members};

  std::vector<std::unique_ptr<Socket>> sockets;
  const std::string target = "/R" + std::to_string(members) + "x" + std::to_string(size);
  for (int k = 0; k < members; ++k) {
    const std::size_t t = k == 0 ? 0 : 1 + (k - 1) % threads;
    auto ws = std::make_unique<Socket>(*contexts[t]);
    boost::system::error_code ec;
    ws->next_layer().connect({asio::ip::make_address("127.0.0.1"), port}, ec);
    if (!ec) ws->next_layer().set_option(asio::ip::tcp::no_delay(true), ec);
    ws->read_message_max(64 * 1024 * 1024);
    ws->binary(true);
    if (!ec) ws->handshake("127.0.0.1:" + std::to_string(port), target, ec);
    if (ec) {
      std::fprintf(stderr, "member %d cannot join: %s\n", k, ec.message().c_str());
      return 1;
    }
    asio::co_spawn(*contexts[t], receive(*ws, k, run, stats[t]), asio::detached);
    sockets.push_back(std::move(ws));
  }

  const std::uint64_t start = now_ns();
  asio::co_spawn(*contexts[0], send(*sockets[0], run), asio::detached);
  std::vector<std::thread> workers;
  for (auto& ctx : contexts) workers.emplace_back([&ctx] { ctx->run_for(kRunLimit); });
  const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  while (run.finished < members && !run.failed && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  for (auto& ctx : contexts) ctx->stop();
  for (auto& w : workers) w.join();
  if (run.finished < members) {
    std::fprintf(stderr, "the run did not finish: %d of %d members got every frame\n", run.finished.load(), members);
    return 1;
  }

  std::vector<std::uint64_t> all;
  std::uint64_t end = start;
  for (auto& s : stats) {
    all.insert(all.end(), s.latencies.begin(), s.latencies.end());
    end = std::max(end, s.last);
  }
  auto p99 = all.begin() + static_cast<std::ptrdiff_t>(all.size() * 99 / 100);
  std::nth_element(all.begin(), p99, all.end());
  const double seconds = static_cast<double>(end - start) / 1e9;
  std::printf("%.0f %.3f\n", static_cast<double>(all.size()) / seconds, static_cast<double>(*p99) / 1e6);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 7 && std::string(argv[1]) == "client")
    return client(static_cast<unsigned short>(std::stoi(argv[2])), std::stoi(argv[3]), std::stoul(argv[4]),
                  std::stoi(argv[5]), std::stoi(argv[6]));
  if (argc == 1) return serve();
  std::fprintf(stderr, "usage: bench_collab | bench_collab client PORT MEMBERS SIZE FRAMES THREADS\n");
  return 2;
}
