#pragma once
// The messages both single-input pages (Split, Insert) handle alike: files dragged over the
// window, the prompt's edits and Escape, the output options behind the advanced toggle, Cancel
// and the run's progress. A page's update hands every message here first.

#include <type_traits>

#include "panels/panel_messages.hpp"
#include "panels/single_input/messages.hpp"
#include "widgets/progress.hpp"
#include "widgets/run_state.hpp"

namespace vintrelsheaf {

// Applies `message` when it is one of the shared ones and says whether it was; none of them
// starts a task. The page has `drop_hover`, `prompt` (an InputPrompt), `overwrite`,
// `show_advanced`, `compression`, `pdf_version` and `run`.
template <class Panel, class T>
bool apply_common_message(Panel& panel, T& message) {
  namespace im = input_message;
  namespace pm = panel_message;
  if constexpr (std::is_same_v<T, im::FileHovered>) {
    panel.drop_hover = message.hovered;
  } else if constexpr (std::is_same_v<T, im::PasswordEdited>) {
    panel.prompt.text = std::move(message.text);
    panel.prompt.error.reset();
  } else if constexpr (std::is_same_v<T, im::ClosePasswordPrompt>) {
    panel.prompt.close();
  } else if constexpr (std::is_same_v<T, pm::OverwriteToggled>) {
    panel.overwrite = message.overwrite;
  } else if constexpr (std::is_same_v<T, pm::ToggleAdvanced>) {
    panel.show_advanced = !panel.show_advanced;
  } else if constexpr (std::is_same_v<T, pm::OutputOptionSelected>) {
    pm::apply_output_option(panel.compression, panel.pdf_version, message);
  } else if constexpr (std::is_same_v<T, pm::Cancel>) {
    cancel_run(panel.run);
  } else if constexpr (std::is_same_v<T, pm::Progress>) {
    apply_progress(panel.run, message.event);
  } else {
    return false;
  }
  return true;
}

}  // namespace vintrelsheaf
