// A page's update driven without a window: each task it returns runs on the real executor and
// blocking pool, and its one answer goes back through the update, until no task is left.
#pragma once

#include <cstddef>
#include <utility>

#include <gtest/gtest.h>

#include "support/task_messages.hpp"
#include "toolkit/task.hpp"

namespace vintrelsheaf::testing {

// Applies the answers of `task` and of the tasks they return in turn; the number of answers.
template <class Panel, class Message, class Update>
std::size_t settle(Update update, Panel& panel, toolkit::Task<Message> task) {
  std::size_t answers = 0;
  while (!task.is_none()) {
    task = update(panel, only_message(std::move(task)));
    ++answers;
  }
  return answers;
}

// The one answer of `task`, not applied yet.
template <class Message>
Message answer_of(toolkit::Task<Message> task) {
  EXPECT_FALSE(task.is_none()) << "the update started no task";
  return only_message(std::move(task));
}

}  // namespace vintrelsheaf::testing
