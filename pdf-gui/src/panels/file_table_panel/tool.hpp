#pragma once
// What the window shell asks of a file-table page beyond its update and view, the same on every
// member of the group: the messages its shortcuts, drops and keys send, and what it reads of the
// table and the prompt. A page's tool binding derives from it.

#include <filesystem>
#include <optional>
#include <utility>

#include "panels/file_table_panel/update.hpp"
#include "panels/panel_messages.hpp"

namespace vintrelsheaf::file_table_panel {

template <Member M>
struct FileTableTool {
  using State = typename M::Panel;
  using Message = typename M::Message;

  static State defaults() { return M::defaults(); }
  static void apply_output_defaults(State& state, const OutputSettings& output) {
    M::apply_output_defaults(state, output);
  }

  static bool row_selected(const State& state) { return state.list.selected.has_value(); }
  static bool prompt_open(const State& state) { return state.prompt.is_open(); }

  static std::optional<Message> file_hovered(bool hovered) { return Message{FileHovered{hovered}}; }
  static std::optional<Message> file_dropped(std::filesystem::path path) {
    return Message{FileDropped{std::move(path)}};
  }
  static std::optional<Message> add_files() { return Message{AddFiles{}}; }
  static std::optional<Message> run_message() { return Message{panel_message::Run{}}; }
  static std::optional<Message> cancel_message() { return Message{panel_message::Cancel{}}; }
  static std::optional<Message> close_password_prompt() { return Message{ClosePasswordPrompt{}}; }
  static std::optional<Message> remove_selected() {
    return Message{Table{ListMessage{list_message::RemoveSelected{}}}};
  }
};

}  // namespace vintrelsheaf::file_table_panel
