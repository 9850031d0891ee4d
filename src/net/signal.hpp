#pragma once
#include <chrono>
#include <memory>

#include "net/http.hpp"

namespace tv::net {

// A one-time wake-up for one waiting coroutine, fired from any thread.
class Signal {
 public:
  Signal();
  ~Signal();
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  // Waits until notify() or until `limit` has passed; true when notified (also when
  // notified before the wait began). The waiting coroutine must run on a single-threaded
  // executor or a strand, as every server handler does.
  Task<bool> wait_for(std::chrono::milliseconds limit);
  void notify();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tv::net
