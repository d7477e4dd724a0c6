// Waiting in a test for what another thread makes true.
#pragma once

#include <chrono>
#include <thread>

namespace toolkit::testing {

// Waits until `condition()` holds; false when it did not within `limit`, which only a test that
// fails, not a slow machine, ever reaches.
template <class F>
bool eventually(F condition, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace toolkit::testing
