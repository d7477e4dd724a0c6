#pragma once
// The window shell's binding of a file-table page (app/tool_panels.hpp): what every page's binding
// holds, and the messages the shell sends every member of the group alike for its drops, Ctrl+O,
// Delete and Escape, and whether its table has a selected row.

#include <filesystem>
#include <optional>
#include <utility>

#include "panels/file_table_panel/member.hpp"
#include "panels/page_tool.hpp"

namespace vintrelsheaf::file_table_panel {

template <Member M, auto update_fn, auto view_fn>
struct FileTableTool : PageTool<M, update_fn, view_fn> {
  using State = typename M::Panel;
  using Message = typename M::Message;

  static bool row_selected(const State& state) { return state.list.selected.has_value(); }
  static std::optional<Message> file_hovered(bool hovered) { return Message{FileHovered{hovered}}; }
  static std::optional<Message> file_dropped(std::filesystem::path path) {
    return Message{FileDropped{std::move(path)}};
  }
  static std::optional<Message> add_files() { return Message{AddFiles{}}; }
  static std::optional<Message> close_password_prompt() { return Message{ClosePasswordPrompt{}}; }
  static std::optional<Message> remove_selected() {
    return Message{Table{ListMessage{list_message::RemoveSelected{}}}};
  }
};

}  // namespace vintrelsheaf::file_table_panel
