// A task started as the runtime starts it, with its messages gathered for a test to look at. No
// window and no event loop: the work runs on the real executor and blocking pool.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/task.hpp"

namespace vintrelsheaf::testing {

template <class Message>
class TaskMessages {
 public:
  explicit TaskMessages(toolkit::Task<Message> task) {
    toolkit::Outlet<Message> outlet;
    outlet.deliver = [inbox = inbox_](Message message) {
      const std::lock_guard lock(inbox->mutex);
      inbox->messages.push_back(std::move(message));
      inbox->arrived.notify_all();
    };
    std::move(task).start(outlet);
  }

  // The messages once `count` have arrived. A task that never answers fails the test after a
  // minute instead of hanging it; no test relies on how fast an answer comes.
  std::vector<Message> wait_for(std::size_t count) {
    std::unique_lock lock(inbox_->mutex);
    const bool arrived =
        inbox_->arrived.wait_for(lock, std::chrono::minutes(1), [&] { return inbox_->messages.size() >= count; });
    EXPECT_TRUE(arrived) << "the task gave " << inbox_->messages.size() << " of " << count << " messages";
    return inbox_->messages;
  }

  // The one message a task yields.
  Message only() {
    auto messages = wait_for(1);
    EXPECT_EQ(messages.size(), 1u);
    return messages.empty() ? Message{} : std::move(messages.front());
  }

 private:
  struct Inbox {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Message> messages;
  };
  std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};

// Runs a task that yields one message and returns it.
template <class Message>
Message only_message(toolkit::Task<Message> task) {
  return TaskMessages<Message>(std::move(task)).only();
}

}  // namespace vintrelsheaf::testing
