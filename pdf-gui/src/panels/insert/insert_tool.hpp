/*
 * Connects the Insert page to the shell by forwarding to the page's free functions; the state is
 * passed in on each call, and the struct holds none.
 */
#pragma once
// The Insert page as the window shell hosts it (app/tool_panels.hpp).

#include "panels/insert/state.hpp"
#include "panels/insert/update.hpp"
#include "panels/insert/view.hpp"
#include "panels/single_input/tool.hpp"

namespace vintrelsheaf {

// BrowseBase is also the Ctrl+O message, so the shortcut picks the base file.
struct InsertTool : SingleInputTool<InsertMessage, insert_message::BrowseBase> {
  using State = InsertPanel;
  using Message = InsertMessage;

  static State defaults() { return insert_defaults(); }
  static void apply_output_defaults(State& panel, const OutputSettings& output) {
    apply_insert_output_settings(panel, output);
  }
  // The message is moved on, so its contents are handed over, not copied.
  static toolkit::Task<Message> update(State& panel, Message message) {
    return insert_update(panel, std::move(message));
  }
  static toolkit::Element<Message> view(const State& panel) { return insert_view(panel); }
  static bool prompt_open(const State& panel) { return panel.prompt.is_open(); }
};

}  // namespace vintrelsheaf
