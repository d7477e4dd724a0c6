// The operation thread: its own, detached, with the 2 MiB stack the core's work counts on.
#include "widgets/operation_thread.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <future>
#include <utility>

namespace vintrelsheaf {
namespace {

struct ThreadFacts {
  std::size_t stack_size = 0;
  int detach_state = -1;
  bool other_thread = false;
};

// Makes new threads default to a small stack while it lives, as some systems do.
class SmallDefaultStack {
 public:
  SmallDefaultStack() {
    pthread_getattr_default_np(&saved_);
    pthread_attr_t small;
    pthread_attr_init(&small);
    pthread_attr_setstacksize(&small, 256 * 1024);
    pthread_setattr_default_np(&small);
    pthread_attr_destroy(&small);
  }
  ~SmallDefaultStack() {
    pthread_setattr_default_np(&saved_);
    pthread_attr_destroy(&saved_);
  }
  SmallDefaultStack(const SmallDefaultStack&) = delete;
  SmallDefaultStack& operator=(const SmallDefaultStack&) = delete;

 private:
  pthread_attr_t saved_{};
};

TEST(OperationThread, RunsTheBodyOnADetachedThreadWithTheOperationStack) {
  const SmallDefaultStack small_default;
  std::promise<ThreadFacts> facts;
  const pthread_t caller = pthread_self();
  const auto refusal = start_operation_thread([&facts, caller] {
    ThreadFacts seen;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      pthread_attr_getstacksize(&attributes, &seen.stack_size);
      pthread_attr_getdetachstate(&attributes, &seen.detach_state);
      pthread_attr_destroy(&attributes);
    }
    seen.other_thread = !pthread_equal(pthread_self(), caller);
    facts.set_value(seen);
  });
  ASSERT_FALSE(refusal) << *refusal;
  const ThreadFacts seen = facts.get_future().get();
  EXPECT_TRUE(seen.other_thread);
  // The system may hand out a larger stack it kept from an ended thread, never a smaller one.
  EXPECT_GE(seen.stack_size, operation_stack_size);
  EXPECT_EQ(seen.detach_state, PTHREAD_CREATE_DETACHED);
}

// Tells when the body has been let go of, which happens only after it ran.
struct ReleaseSignal {
  explicit ReleaseSignal(std::promise<void>& released) : released(&released) {}
  ReleaseSignal(ReleaseSignal&& other) noexcept : released(std::exchange(other.released, nullptr)) {}
  ~ReleaseSignal() {
    if (released) released->set_value();
  }
  std::promise<void>* released;
};

TEST(OperationThread, ABodyThatThrowsEndsOnlyItsThread) {
  std::promise<void> released;
  ASSERT_FALSE(start_operation_thread([signal = ReleaseSignal(released)] { throw 1; }));
  // Had the exception left the thread, the program would have ended here.
  released.get_future().wait();
}

}  // namespace
}  // namespace vintrelsheaf
