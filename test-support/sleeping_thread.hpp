#pragma once
// Telling from a test that another thread waits. A test that asserts that something did not
// happen while a thread waits (for room in a channel, for a share of a budget, for a permit) looks
// once the kernel reports that thread asleep, rather than after a pause that a busy machine may
// outlast.

#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace test_support {

// Whether the thread `id` of this process is asleep (state S in /proc): waiting on a lock, a
// condition variable or a futex. A thread that has ended, or whose id is not known yet (0), is not.
inline bool sleeping(pid_t id) {
  if (id == 0) return false;
  std::ifstream file("/proc/self/task/" + std::to_string(id) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The state follows the command name, which may itself hold spaces and parentheses.
  const std::size_t name_end = stat.rfind(')');
  return name_end != std::string::npos && name_end + 2 < stat.size() && stat[name_end + 2] == 'S';
}

// The calling thread's id, as `sleeping` takes it.
inline pid_t this_thread_id() { return ::gettid(); }

// Waits until the thread whose id `id` holds (0 until the thread has set it) is asleep, or until
// `stop()` holds; false when neither came within `limit`, which only a failing test reaches.
template <class Stop>
bool wait_until_sleeping(const std::atomic<pid_t>& id, Stop stop,
                         std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!sleeping(id.load()) && !stop()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

inline bool wait_until_sleeping(const std::atomic<pid_t>& id,
                                std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  return wait_until_sleeping(
      id, [] { return false; }, limit);
}

}  // namespace test_support
