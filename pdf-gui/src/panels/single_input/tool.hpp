#pragma once
// What the window shell asks of a single-input page (Split, Insert) beyond its update and view,
// the same on both: the messages its drops, shortcuts and Escape send. There is no file table,
// so no row is ever selected and Delete sends nothing. A page's tool binding derives from it.

#include <filesystem>
#include <optional>
#include <utility>

#include "panels/panel_messages.hpp"
#include "panels/single_input/messages.hpp"

namespace vintrelsheaf {

template <class Message, class Browse>
struct SingleInputTool {
  static std::optional<Message> file_hovered(bool hovered) { return Message{input_message::FileHovered{hovered}}; }
  static std::optional<Message> file_dropped(std::filesystem::path path) {
    return Message{input_message::FileDropped{std::move(path)}};
  }
  // Ctrl+O: the dialog of the page's first input.
  static std::optional<Message> add_files() { return Message{Browse{}}; }
  static std::optional<Message> run_message() { return Message{panel_message::Run{}}; }
  static std::optional<Message> cancel_message() { return Message{panel_message::Cancel{}}; }
  static std::optional<Message> close_password_prompt() { return Message{input_message::ClosePasswordPrompt{}}; }
  template <class State>
  static bool row_selected(const State&) {
    return false;
  }
  static std::optional<Message> remove_selected() { return std::nullopt; }
};

}  // namespace vintrelsheaf
