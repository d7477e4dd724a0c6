#pragma once
// The window shell's binding of a single-input page (app/tool_panels.hpp): what every page's
// binding holds, and the messages the shell sends both pages alike for drops, Ctrl+O (the first
// input's Select button) and Escape. There is no file table, so no row is ever selected and Delete
// sends nothing.

#include <filesystem>
#include <optional>
#include <utility>

#include "panels/page_tool.hpp"
#include "panels/single_input/messages.hpp"
#include "panels/single_input/page.hpp"

namespace vintrelsheaf::single_input {

template <Page P, auto update_fn, auto view_fn>
struct SingleInputTool : PageTool<P, update_fn, view_fn> {
  using State = typename P::Panel;
  using Message = typename P::Message;

  static bool row_selected(const State&) { return false; }
  static std::optional<Message> file_hovered(bool hovered) { return Message{input_message::FileHovered{hovered}}; }
  static std::optional<Message> file_dropped(std::filesystem::path path) {
    return Message{input_message::FileDropped{std::move(path)}};
  }
  static std::optional<Message> add_files() { return Message{input_message::Browse<P::files.front()>{}}; }
  static std::optional<Message> close_password_prompt() { return Message{input_message::ClosePasswordPrompt{}}; }
  static std::optional<Message> remove_selected() { return std::nullopt; }
};

}  // namespace vintrelsheaf::single_input
