#pragma once
// The commands both single-input pages (Split, Insert) handle the same way: each input's Select or
// Browse button with its dialog's answer, its field's edits and its padlock; a dropped PDF, which
// goes to the input it fills; files dragged over the window; the Clear button; and the password
// prompt's edits, submission and Escape. And the step the pages' own answers share: booking a
// load's answer. Whatever reads a file runs on the blocking pool (panels/single_input/loads.hpp).
// A page takes part through its page description (panels/single_input/page.hpp).

#include <filesystem>
#include <string>
#include <type_traits>
#include <utility>

#include "app/base/types.hpp"
#include "main/translation/translations.hpp"
#include "panels/dialogs.hpp"
#include "panels/pdf_path.hpp"
#include "panels/run_steps.hpp"
#include "panels/single_input/input.hpp"
#include "panels/single_input/loads.hpp"
#include "panels/single_input/messages.hpp"
#include "panels/single_input/page.hpp"
#include "toolkit/task.hpp"
#include "widgets/run_state.hpp"

namespace vintrelsheaf::single_input {

template <Page P>
using Task = toolkit::Task<typename P::Message>;

template <Page P>
auto loaded_message(typename P::File file) {
  return [file](InputLoad load) { return P::loaded(file, std::move(load)); };
}

// A picked or dropped file as the input `file`: the prompt closes, the field shows the path and
// its summary says it is loading until the answer comes.
template <Page P>
Task<P> load_file(typename P::Panel& panel, typename P::File file, std::filesystem::path path) {
  panel.prompt.close();
  return load_input(P::input(panel, file), std::move(path), panel.passwords, loaded_message<P>(file));
}

// An edit of the field of `file`: the prompt closes, and a PDF path is looked for and read.
template <Page P>
Task<P> edit_file(typename P::Panel& panel, typename P::File file, std::string text) {
  panel.prompt.close();
  return edit_input(P::input(panel, file), std::move(text), panel.passwords, loaded_message<P>(file));
}

// The input a dropped PDF fills.
template <Page P>
typename P::File dropped_file(const typename P::Panel& panel) {
  if constexpr (requires { P::dropped_file(panel); }) return P::dropped_file(panel);
  else return P::files.front();
}

// Whether an input still waits for its password.
template <Page P>
bool any_input_locked(const typename P::Panel& panel) {
  for (const typename P::File file : P::files)
    if (P::input(panel, file).lock == pdf_core::LockState::Locked) return true;
  return false;
}

// A load's answer for `file`, booked with its prompt's part; a file that cannot be read shows why
// on the page's error line, and a Run's refusal for locked inputs goes once none is locked.
template <Page P>
LoadApplied file_loaded(typename P::Panel& panel, typename P::File file, InputLoad load) {
  LoadApplied applied = input_loaded(P::input(panel, file), panel.prompt, file, panel.passwords, std::move(load));
  if (applied.effect == LoadEffect::Failed) {
    panel.run.status_text = tr(P::failed_read_key, {{"err", applied.text}});
    panel.run.status_is_error = true;
  }
  drop_passwords_refusal(panel.run, any_input_locked<P>(panel));
  return applied;
}

// The reset: loads started before it must not fill the inputs of the page after it.
template <Page P>
void overtake_all_loads(const typename P::Panel& old, typename P::Panel& fresh) {
  for (const typename P::File file : P::files) overtake_loads(P::input(old, file), P::input(fresh, file));
}

// Whether T is one of the per-input messages Browse, Picked, Edited (of any input).
template <template <auto> class Kind, class T>
inline constexpr bool is_a = false;
template <template <auto> class Kind, auto file>
inline constexpr bool is_a<Kind, Kind<file>> = true;

template <class T>
inline constexpr bool is_open_prompt = false;
template <class File>
inline constexpr bool is_open_prompt<input_message::OpenPasswordPrompt<File>> = true;

template <class T>
inline constexpr bool handles =
    is_a<input_message::Browse, T> || is_a<input_message::Picked, T> || is_a<input_message::Edited, T> ||
    is_open_prompt<T> || std::is_same_v<T, input_message::FileDropped> ||
    std::is_same_v<T, input_message::FileHovered> || std::is_same_v<T, input_message::ClearInput> ||
    std::is_same_v<T, input_message::PasswordEdited> || std::is_same_v<T, input_message::SubmitPassword> ||
    std::is_same_v<T, input_message::ClosePasswordPrompt>;

// One of the messages both pages share, and its task (a dialog, a load, a password's trial, or
// none).
template <Page P, class T>
Task<P> handle(typename P::Panel& panel, T& message) {
  namespace im = input_message;
  using Message = typename P::Message;
  static_assert(handles<T>);
  if constexpr (is_a<im::Browse, T>) {
    return pick_pdf_file_task<Message>([](PickedPath path) { return Message{im::Picked<T::file>{std::move(path)}}; });
  } else if constexpr (is_a<im::Picked, T>) {
    if (message.path) return load_file<P>(panel, T::file, std::move(*message.path));
  } else if constexpr (is_a<im::Edited, T>) {
    return edit_file<P>(panel, T::file, std::move(message.text));
  } else if constexpr (is_open_prompt<T>) {
    panel.prompt.open(message.file);
  } else if constexpr (std::is_same_v<T, im::FileDropped>) {
    panel.drop_hover = false;
    if (is_pdf_path(message.path)) return load_file<P>(panel, dropped_file<P>(panel), std::move(message.path));
  } else if constexpr (std::is_same_v<T, im::FileHovered>) {
    panel.drop_hover = message.hovered;
  } else if constexpr (std::is_same_v<T, im::ClearInput>) {
    clear_input(P::input(panel, P::files.front()));
    panel.drop_hover = false;
    panel.prompt.close();
    drop_passwords_refusal(panel.run, any_input_locked<P>(panel));
  } else if constexpr (std::is_same_v<T, im::PasswordEdited>) {
    panel.prompt.text = std::move(message.text);
    panel.prompt.error.reset();
  } else if constexpr (std::is_same_v<T, im::SubmitPassword>) {
    if (!panel.prompt.target) return {};
    const typename P::File file = *panel.prompt.target;
    return try_input_password(P::input(panel, file), panel.prompt.text, panel.passwords, loaded_message<P>(file));
  } else {
    panel.prompt.close();
  }
  return {};
}

}  // namespace vintrelsheaf::single_input
