#pragma once
// Every tool page's update. Each message goes to the one piece that handles it alike on every page
// that has it:
//   the file-table group (Merge, Mix, Rotate, Extract, Optimize: panels/file_table_panel/update.hpp),
//   the single input (Split, Insert: panels/single_input/update.hpp),
//   the reset question and its answer (every page),
//   the output sections (panels/output_update.hpp),
//   the run (panels/run_steps.hpp),
// and every other message to the page's own handler. A page's own handler ends its chain with
// `no_handler_for<T>`, so that a message that nothing handles does not compile.

#include <type_traits>
#include <utility>
#include <variant>

#include "panels/dialogs.hpp"
#include "panels/file_table_panel/messages.hpp"
#include "panels/file_table_panel/update.hpp"
#include "panels/output_update.hpp"
#include "panels/page_reset.hpp"
#include "panels/run_steps.hpp"
#include "panels/single_input/update.hpp"
#include "toolkit/task.hpp"

namespace vintrelsheaf {

// False for every message: the last branch of a page's own handler asserts it, so that it fails to
// compile for a message no branch before it takes.
template <class T>
inline constexpr bool no_handler_for = false;

template <class T>
inline constexpr bool is_reset_message =
    std::is_same_v<T, file_table_panel::ClearSettings> || std::is_same_v<T, file_table_panel::ClearSettingsConfirmed>;

// Clear's option asks first; a Yes resets the page (reset_page), also the loads its inputs have
// under way.
template <class Page, class T>
toolkit::Task<typename Page::Message> reset_message(typename Page::Panel& panel, T& message) {
  using Message = typename Page::Message;
  if constexpr (std::is_same_v<T, file_table_panel::ClearSettings>) {
    return confirm_clear_settings_task<Message>(
        Page::tab, [](bool yes) { return Message{file_table_panel::ClearSettingsConfirmed{yes}}; });
  } else {
    if (!message.confirmed) return {};
    typename Page::Panel fresh = Page::defaults();
    if constexpr (single_input::Page<Page>) single_input::overtake_all_loads<Page>(panel, fresh);
    reset_page(panel, std::move(fresh));
    return {};
  }
}

namespace page_detail {
// Whether the file-table group, or the single input, handles T on the page.
template <class Page, class T>
constexpr bool group_takes() {
  if constexpr (file_table_panel::Member<Page>) return file_table_panel::handles<Page, T>;
  else return false;
}
template <class Page, class T>
constexpr bool input_takes() {
  if constexpr (single_input::Page<Page>) return single_input::handles<T>;
  else return false;
}
}  // namespace page_detail

// The page's update: `own(panel, message)` for the page's own messages; `start(panel)` takes a
// Run (start_if_allowed with the page's checks and job) and returns its run task, and
// `done_text(panel, result)` gives the line of a run that ended with `result` (a text or a
// RunSummary; pages whose runs end with an outcome).
template <class Page, class Own, class Start, class DoneText = NoDoneText>
toolkit::Task<typename Page::Message> page_update(typename Page::Panel& panel, typename Page::Message message,
                                                  Own own, Start start, DoneText done_text = {}) {
  using Message = typename Page::Message;
  return std::visit(
      [&]<class T>(T& alternative) -> toolkit::Task<Message> {
        if constexpr (is_reset_message<T>) {
          return reset_message<Page>(panel, alternative);
        } else if constexpr (page_detail::group_takes<Page, T>()) {
          return file_table_panel::handle<Page>(panel, alternative);
        } else if constexpr (page_detail::input_takes<Page, T>()) {
          return single_input::handle<Page>(panel, alternative);
        } else if constexpr (is_output_message<T>) {
          return output_message<Message>(panel, Page::tab, alternative);
        } else if constexpr (is_run_message<T>) {
          return run_message<Message>(panel, alternative, start, done_text, late_outcome_of<Page>());
        } else {
          return own(panel, alternative);
        }
      },
      message);
}

}  // namespace vintrelsheaf
