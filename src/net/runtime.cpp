#include "net/runtime.hpp"

#include <utility>

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

namespace tv::net {

void run_task(std::function<void()> fn) {
  // Leaked on purpose: tasks may still run while static destructors would tear it down.
  static auto* pool = new boost::asio::thread_pool(8);
  boost::asio::post(*pool, std::move(fn));
}

}  // namespace tv::net
