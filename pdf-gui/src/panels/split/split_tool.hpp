/*
 * Adapts the Split page's free functions to one set of static members and adds no state of its
 * own: the caller keeps the panel and passes it to each call, mutable for updates and const for
 * drawing.
 */
#pragma once
// The Split page as the window shell hosts it (app/tool_panels.hpp).

#include "panels/single_input/tool.hpp"
#include "panels/split/state.hpp"
#include "panels/split/update.hpp"
#include "panels/split/view.hpp"

namespace vintrelsheaf {

struct SplitTool : SingleInputTool<SplitMessage, split_message::BrowseInput> {
  using State = SplitPanel;
  using Message = SplitMessage;

  static State defaults() { return split_defaults(); }
  static void apply_output_defaults(State& panel, const OutputSettings& output) {
    apply_output_settings(panel, output);
  }
  static toolkit::Task<Message> update(State& panel, Message message) {
    return split_update(panel, std::move(message));
  }
  static toolkit::Element<Message> view(const State& panel) { return split_view(panel); }
  static bool prompt_open(const State& panel) { return panel.prompt.is_open(); }
};

}  // namespace vintrelsheaf
