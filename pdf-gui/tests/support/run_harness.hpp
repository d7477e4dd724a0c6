// A stand-in page for run tests: a page state and message type of the test's own driven by the
// toolkit's real loop (tasks started, stream messages applied on this thread in order), so that a
// run's stream is seen exactly as a tool page sees it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "toolkit/task.hpp"

namespace vintrelsheaf::testing {

// Waits until `done` holds; false when it did not within `limit`, which is meant never to be
// reached (a failing test, not a slow machine, ends there).
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Tells when a stream has ended and let go of what it held: hand `marker()` to something the
// stream owns (a message maker's capture).
class StreamEnd {
 public:
  std::shared_ptr<int> marker() {
    auto marker = std::make_shared<int>(0);
    watched_ = marker;
    return marker;
  }
  bool ended() const { return watched_.expired(); }

 private:
  std::weak_ptr<int> watched_;
};

// A page driven by the toolkit's headless loop with no view of its own. The loop lives behind a
// pointer: its members are instantiated once per page (support/page_loops.hpp) or, for a test's
// own page, where support/page_loop_impl.hpp is included.
template <class Panel, class Message>
class PageLoop {
 public:
  using Update = std::function<toolkit::Task<Message>(Panel&, Message)>;

  explicit PageLoop(Update update);
  ~PageLoop();
  PageLoop(const PageLoop&) = delete;
  PageLoop& operator=(const PageLoop&) = delete;

  Panel& panel();
  // Applies the message and whatever is queued by then, as the GUI thread would.
  void dispatch(Message message);
  // Applies messages as they arrive until `done` holds.
  bool run_until(const std::function<bool(const Panel&)>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(60));
  // Applies what is queued now.
  void process();

 private:
  struct Loop;
  std::unique_ptr<Loop> loop_;
};

}  // namespace vintrelsheaf::testing
