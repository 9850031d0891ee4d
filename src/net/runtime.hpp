#pragma once
#include <functional>

namespace tv::net {

// Runs fn on the asynchronous runtime's worker threads (created on first use). For work
// that may block (commands, lookups); servers run their own event loops on the runtime.
void run_task(std::function<void()> fn);

}  // namespace tv::net
