#pragma once
// The page a tool has until its panel is built: an empty state holding the run state the shell
// reads, a message type that nothing sends, and a view with the tool's title on the page
// background. With it the sidebar, the shortcuts and the exit path work for every tool already.

#include <filesystem>
#include <optional>

#include "app/labels.hpp"
#include "app/styles.hpp"
#include "app/types.hpp"
#include "toolkit/task.hpp"
#include "toolkit/toolkit.hpp"
#include "widgets/run_state.hpp"

namespace vintrelsheaf {

template <Tab tool>
struct PlaceholderPanel {
  RunState run;
};

// Never built: the page has no controls and nothing reaches it.
template <Tab tool>
struct PlaceholderMessage {};

// The tool binding of a page not built yet (see app/tool_panels.hpp for what a binding holds).
template <Tab tool>
struct PlaceholderTool {
  using State = PlaceholderPanel<tool>;
  using Message = PlaceholderMessage<tool>;

  static State defaults() { return {}; }
  static void apply_output_defaults(State&, const OutputSettings&) {}
  static toolkit::Task<Message> update(State&, Message) { return {}; }
  // The tool's title, bold at text size 20, 20 px in from the page's edges.
  static toolkit::Element<Message> view(const State&) {
    using namespace toolkit;
    return container<Message>(text(tab_label(tool)).size(20).font(Font::bold()).color(current_palette().body_text))
        .width(Fill)
        .height(Fill)
        .padding(20)
        .style(page_background_style);
  }

  static bool row_selected(const State&) { return false; }
  static bool prompt_open(const State&) { return false; }

  static std::optional<Message> file_hovered(bool) { return std::nullopt; }
  static std::optional<Message> file_dropped(std::filesystem::path) { return std::nullopt; }
  static std::optional<Message> add_files() { return std::nullopt; }
  static std::optional<Message> run_message() { return std::nullopt; }
  static std::optional<Message> cancel_message() { return std::nullopt; }
  static std::optional<Message> close_password_prompt() { return std::nullopt; }
  static std::optional<Message> remove_selected() { return std::nullopt; }
};

}  // namespace vintrelsheaf
