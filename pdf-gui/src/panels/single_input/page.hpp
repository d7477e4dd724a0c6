#pragma once
// What makes a page a single-input page (Split, Insert); the commands both handle alike are
// panels/single_input/update.hpp.
//
// A page takes part through a page description, a struct of static members:
//
//   using Panel = ...;    the page state, with the fields `prompt` (InputPrompt<File>), `passwords`
//                         (PasswordMap), `drop_hover` (bool) and `run` (RunState)
//   using Message = ...;  the page's message variant
//   using File = ...;     the enum that names the page's inputs
//   static constexpr Tab tab;                    dialog titles and the reset question's body
//   static constexpr std::array<File, n> files;  the inputs; the first is the Select and Clear
//                                                buttons'
//   static constexpr const char* failed_read_key;   the status line of an input that cannot be
//                                                   read, with %{err}
//   static Panel defaults();
//   static SingleInput& input(Panel&, File);   and its const twin
//   static Message loaded(File, InputLoad);    the message of a load's answer
//   optional: static File dropped_file(const Panel&);   the input a dropped PDF fills (else the
//                                                        first)

#include <concepts>

#include "app/base/types.hpp"
#include "panels/single_input/input.hpp"

namespace vintrelsheaf::single_input {

template <class P>
concept Page = requires(typename P::Panel& panel, const typename P::Panel& shown, typename P::File file) {
  { P::tab } -> std::convertible_to<Tab>;
  P::files.size();
  { P::failed_read_key } -> std::convertible_to<const char*>;
  { P::defaults() } -> std::same_as<typename P::Panel>;
  { P::input(panel, file) } -> std::same_as<SingleInput&>;
  { P::input(shown, file) } -> std::same_as<const SingleInput&>;
  { P::loaded(file, InputLoad{}) } -> std::same_as<typename P::Message>;
  { panel.prompt } -> std::same_as<InputPrompt<typename P::File>&>;
  { panel.drop_hover } -> std::same_as<bool&>;
};

}  // namespace vintrelsheaf::single_input
