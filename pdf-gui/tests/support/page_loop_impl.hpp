// The members of PageLoop (support/run_harness.hpp): the toolkit's headless loop over a page with
// an empty view. Included where a PageLoop is instantiated.
#pragma once

#include <utility>

#include "support/run_harness.hpp"
#include "toolkit/headless_application.hpp"
#include "toolkit/toolkit.hpp"

namespace vintrelsheaf::testing {

// Complete only where this header is included; other sources see just the declaration and can hold
// no more than a pointer to it.
template <class Panel, class Message>
struct PageLoop<Panel, Message>::Loop {
  toolkit::HeadlessApplication<Panel, Message> app;
};

// The panel begins as Panel{}, so a test wanting another state assigns it through panel() before
// its first message. The view is a bare space, which leaves `update` and its tasks as the only
// behaviour a page brings.
template <class Panel, class Message>
PageLoop<Panel, Message>::PageLoop(Update update)
    : loop_(new Loop{toolkit::HeadlessApplication<Panel, Message>(toolkit::Application<Panel, Message>(
          [] { return Panel{}; }, std::move(update),
          [](const Panel&) { return toolkit::Element<Message>(toolkit::space()); }))}) {}

// Defaulted here and not in the class, because unique_ptr can delete a Loop only where that type
// is complete.
template <class Panel, class Message>
PageLoop<Panel, Message>::~PageLoop() = default;

template <class Panel, class Message>
Panel& PageLoop<Panel, Message>::panel() {
  return loop_->app.state();
}

template <class Panel, class Message>
void PageLoop<Panel, Message>::dispatch(Message message) {
  loop_->app.dispatch(std::move(message));
}

template <class Panel, class Message>
bool PageLoop<Panel, Message>::run_until(const std::function<bool(const Panel&)>& done,
                                         std::chrono::milliseconds limit) {
  return loop_->app.run_until(done, limit);
}

template <class Panel, class Message>
void PageLoop<Panel, Message>::process() {
  loop_->app.process();
}

}  // namespace vintrelsheaf::testing
