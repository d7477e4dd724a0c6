#pragma once
// What the window shell's binding of every tool page holds alike (app/tool_panels.hpp): the page's
// state and messages from its description, its default state, the output defaults copied in at
// start, its update and view, the Run and Cancel messages of Ctrl+R, and whether its password
// prompt is open. The file-table pages and the single-input pages add what they answer to drops,
// Ctrl+O, Delete and Escape.

#include <optional>
#include <utility>

#include "app/base/types.hpp"
#include "panels/page_reset.hpp"
#include "panels/panel_messages.hpp"
#include "toolkit/toolkit.hpp"

namespace vintrelsheaf {

template <class Page, auto update_fn, auto view_fn>
struct PageTool {
  using State = typename Page::Panel;
  using Message = typename Page::Message;

  static State defaults() { return Page::defaults(); }
  static void apply_output_defaults(State& state, const OutputSettings& output) {
    vintrelsheaf::apply_output_defaults(state, output);
  }
  static toolkit::Task<Message> update(State& state, Message message) { return update_fn(state, std::move(message)); }
  static toolkit::Element<Message> view(const State& state) { return view_fn(state); }

  static bool prompt_open(const State& state) { return state.prompt.is_open(); }
  static std::optional<Message> run_message() { return Message{panel_message::Run{}}; }
  static std::optional<Message> cancel_message() { return Message{panel_message::Cancel{}}; }
};

}  // namespace vintrelsheaf
