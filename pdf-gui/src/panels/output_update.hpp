#pragma once
// The output messages that the tool pages handle alike: the destination section of the pages that
// write one file (Merge, Mix, Insert), the output-folder and file-name sections of the pages that
// write into a folder (Split, Rotate, Extract, Optimize), and the output options of both. A page
// lists those it has in its message variant.

#include <type_traits>
#include <utility>

#include "app/base/types.hpp"
#include "panels/dialogs.hpp"
#include "panels/panel_messages.hpp"
#include "panels/typed_path.hpp"
#include "toolkit/task.hpp"

namespace vintrelsheaf {

template <class T>
inline constexpr bool is_output_message =
    std::is_same_v<T, panel_message::DestinationEdited> || std::is_same_v<T, panel_message::BrowseDestination> ||
    std::is_same_v<T, panel_message::DestinationPicked> ||
    std::is_same_v<T, panel_message::ToggleDestinationSection> || std::is_same_v<T, panel_message::OutputDirEdited> ||
    std::is_same_v<T, panel_message::BrowseOutputDir> || std::is_same_v<T, panel_message::OutputDirPicked> ||
    std::is_same_v<T, panel_message::PrefixEdited> || std::is_same_v<T, panel_message::ToggleOutputSettings> ||
    std::is_same_v<T, panel_message::ToggleFileNameSettings> || std::is_same_v<T, panel_message::OverwriteToggled> ||
    std::is_same_v<T, panel_message::ToggleAdvanced> || std::is_same_v<T, panel_message::OutputOptionSelected> ||
    std::is_same_v<T, panel_message::DiscardBookmarksToggled>;

// One output message of a page, on the fields of the sections it has: the destination section's
// (`destination`, `show_destination`), the output-folder and file-name sections' (`output_dir`,
// `prefix`, `show_output_settings`, `show_file_name_settings`) and the output options' (`overwrite`,
// `show_advanced`, `compression`, `pdf_version`, `discard_bookmarks`). Texts are kept as typed;
// Browse opens the save dialog titled for `tab` or the folder dialog, whose answer is the page's
// next message; a cancelled dialog keeps the text.
template <class Message, class Panel, class M>
toolkit::Task<Message> output_message(Panel& panel, Tab tab, M& message) {
  namespace pm = panel_message;
  static_assert(is_output_message<M>);
  if constexpr (std::is_same_v<M, pm::DestinationEdited>) {
    panel.destination = std::move(message.text);
  } else if constexpr (std::is_same_v<M, pm::BrowseDestination>) {
    return save_pdf_as_task<Message>(tab,
                                     [](PickedPath path) { return Message{pm::DestinationPicked{std::move(path)}}; });
  } else if constexpr (std::is_same_v<M, pm::DestinationPicked>) {
    if (message.path) panel.destination = path_text(*message.path);
  } else if constexpr (std::is_same_v<M, pm::ToggleDestinationSection>) {
    panel.show_destination = !panel.show_destination;
  } else if constexpr (std::is_same_v<M, pm::OutputDirEdited>) {
    panel.output_dir = std::move(message.text);
  } else if constexpr (std::is_same_v<M, pm::BrowseOutputDir>) {
    return pick_output_directory_task<Message>(
        [](PickedPath path) { return Message{pm::OutputDirPicked{std::move(path)}}; });
  } else if constexpr (std::is_same_v<M, pm::OutputDirPicked>) {
    if (message.path) panel.output_dir = path_text(*message.path);
  } else if constexpr (std::is_same_v<M, pm::PrefixEdited>) {
    panel.prefix = std::move(message.text);
  } else if constexpr (std::is_same_v<M, pm::ToggleOutputSettings>) {
    panel.show_output_settings = !panel.show_output_settings;
  } else if constexpr (std::is_same_v<M, pm::ToggleFileNameSettings>) {
    panel.show_file_name_settings = !panel.show_file_name_settings;
  } else if constexpr (std::is_same_v<M, pm::OverwriteToggled>) {
    panel.overwrite = message.overwrite;
  } else if constexpr (std::is_same_v<M, pm::ToggleAdvanced>) {
    panel.show_advanced = !panel.show_advanced;
  } else if constexpr (std::is_same_v<M, pm::OutputOptionSelected>) {
    pm::apply_output_option(panel.compression, panel.pdf_version, message);
  } else {
    panel.discard_bookmarks = message.discard;
  }
  return {};
}

}  // namespace vintrelsheaf
