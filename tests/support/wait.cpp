/*
 * Polls a condition with growing pauses until it holds or time runs out.
 */
#include "tests/support/wait.h"

#include <algorithm>
#include <thread>

namespace kova::test {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (std::chrono::microseconds pause = 100us; !condition(); pause = std::min(pause * 2, 5000us)) {
    // Tested only after the condition has failed, so even a limit of zero tries it once.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
  }
  return true;
}

}  // namespace kova::test
