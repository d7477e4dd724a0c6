#pragma once
// The tasks that read a single input on the blocking pool: a picked or dropped file, a typed
// path (looked for first), and the file tried with the password of the prompt. Each yields
// exactly one message, `to_message(InputLoad)`, also when its job did not complete; each starts
// a new load of the input, so the answers of earlier ones are dropped when they arrive.

#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "panels/single_input/input.hpp"
#include "panels/typed_path.hpp"
#include "pdf_core/paths.hpp"
#include "toolkit/task.hpp"
#include "widgets/blocking_task.hpp"

namespace vintrelsheaf {

template <class ToMessage>
using InputTask = toolkit::Task<std::invoke_result_t<ToMessage&, InputLoad>>;

namespace single_input_detail {
template <class Job, class ToMessage>
InputTask<ToMessage> load_task(std::uint64_t request, std::filesystem::path path, std::optional<std::string> password,
                               Job job, ToMessage to_message) {
  return blocking_task(std::move(job), [request, path = std::move(path), password = std::move(password),
                                        to_message = std::move(to_message)](auto answer) mutable {
    if (auto* load = std::get_if<InputLoad>(&answer)) return to_message(std::move(*load));
    return to_message(
        unfinished_load(request, std::move(path), std::move(password), std::get<std::string>(std::move(answer))));
  });
}
}  // namespace single_input_detail

// A picked or dropped file: the field shows it at once and its summary is read.
template <class ToMessage>
InputTask<ToMessage> load_input(SingleInput& input, std::filesystem::path path,
                                const pdf_core::PasswordMap& passwords, ToMessage to_message) {
  input.path = path_text(path);
  const std::uint64_t request = begin_load(input);
  return single_input_detail::load_task(
      request, path, std::nullopt, [request, path, passwords] { return read_input(request, path, passwords, false); },
      std::move(to_message));
}

// An edit of the input's field (`typed_input`): a PDF path is looked for and read off the GUI
// thread; any other text starts nothing.
template <class ToMessage>
InputTask<ToMessage> edit_input(SingleInput& input, std::string text, const pdf_core::PasswordMap& passwords,
                                ToMessage to_message) {
  std::optional<std::filesystem::path> path = typed_input(input, std::move(text));
  if (!path) return {};
  const std::uint64_t request = begin_load(input);
  return single_input_detail::load_task(
      request, *path, std::nullopt,
      [request, path = *path, passwords] { return read_input(request, path, passwords, true); },
      std::move(to_message));
}

// The input's file, trimmed, read again with `password`. The summary line stays as it is until
// the answer says whether the password opened the file.
template <class ToMessage>
InputTask<ToMessage> try_input_password(SingleInput& input, std::string password,
                                        const pdf_core::PasswordMap& passwords, ToMessage to_message) {
  const std::filesystem::path path = trimmed_path(input.path);
  const std::uint64_t request = ++input.load_request;
  return single_input_detail::load_task(
      request, path, password,
      [request, path, password, passwords] { return read_input_with_password(request, path, password, passwords); },
      std::move(to_message));
}

}  // namespace vintrelsheaf
