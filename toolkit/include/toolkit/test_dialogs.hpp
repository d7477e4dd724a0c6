// A dialog service for tests: while it lives it receives every dialog request, records it and
// keeps it open until the test answers it, in the order the requests came.
#pragma once

#include "toolkit/dialog.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace toolkit::dialog {

class TestDialogs final : public Service {
 public:
  TestDialogs() : previous_(set_service(this)) {}
  ~TestDialogs() override { set_service(previous_); }
  TestDialogs(const TestDialogs&) = delete;
  TestDialogs& operator=(const TestDialogs&) = delete;

  void show(Request request, UniqueFunction<void(Answer)> answer) override {
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
      open_.push_back(Open{std::move(request), std::move(answer)});
    }
    changed_.notify_all();
  }

  // Waits until `count` dialogs are open (false when `timeout` passes first).
  bool wait_for_open(std::size_t count = 1, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return open_.size() >= count; });
  }
  std::size_t open_count() const {
    std::lock_guard lock(mutex_);
    return open_.size();
  }
  // Every request so far, answered or not.
  std::vector<Request> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  // Answers the oldest open dialog; false when none is open.
  bool answer(Answer answer) {
    Open open;
    {
      std::lock_guard lock(mutex_);
      if (open_.empty()) return false;
      open = std::move(open_.front());
      open_.pop_front();
    }
    open.answer(std::move(answer));
    return true;
  }
  bool choose(std::vector<std::filesystem::path> paths) { return answer(Answer{std::move(paths), false}); }
  bool cancel() { return answer(Answer{}); }
  bool answer_yes() { return answer(Answer{{}, true}); }

 private:
  struct Open {
    Request request;
    UniqueFunction<void(Answer)> answer;
  };
  Service* previous_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Request> requests_;
  std::deque<Open> open_;
};

}  // namespace toolkit::dialog
