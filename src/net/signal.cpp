/*
 * Lets a coroutine sleep on a timer that another thread can cut short. The flag and the timer
 * pointer live in a shared State under its mutex, and both the wait and the posted cancel hold a
 * reference to it.
 */
#include <utility>

#include "net/signal.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <mutex>

namespace tv::net {

namespace asio = boost::asio;

struct Signal::State {
  std::mutex mu;
  bool notified = false;
  asio::steady_timer* timer = nullptr;  // set while a coroutine waits
};

Signal::Signal() : state_(std::make_shared<State>()) {}
Signal::~Signal() = default;

Task<bool> Signal::wait_for(std::chrono::milliseconds limit) {
  auto state = state_;
  asio::steady_timer timer(co_await asio::this_coro::executor, limit);
  {
    std::lock_guard lock(state->mu);
    // Checked under the lock that also publishes the timer, so a notify() just before the wait is
    // not lost.
    if (state->notified) co_return true;
    state->timer = &timer;
  }
  boost::system::error_code ec;
  co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
  std::lock_guard lock(state->mu);
  state->timer = nullptr;
  co_return state->notified;
}

void Signal::notify() {
  std::lock_guard lock(state_->mu);
  state_->notified = true;
  if (!state_->timer) return;
  // The timer belongs to the waiter's thread: cancel it there.
  asio::post(state_->timer->get_executor(), [state = state_] {
    // Looks again, since the wait may have timed out after the post.
    std::lock_guard lock(state->mu);
    if (state->timer) state->timer->cancel();
  });
}

}  // namespace tv::net
