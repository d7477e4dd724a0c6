#pragma once
// The output messages that the tool pages handle alike: the destination section of the pages that
// write one file (Merge, Mix), the output-folder and file-name sections of the pages that write
// into a folder (Rotate and the other batch pages), and the output options of both. A page lists
// those it has in its message variant; the page's own messages are left to the page.

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "app/types.hpp"
#include "panels/dialogs.hpp"
#include "panels/panel_messages.hpp"
#include "panels/typed_path.hpp"
#include "toolkit/task.hpp"

namespace vintrelsheaf {

// The output messages on a page that has them: the destination section's (the fields
// `destination`, `show_destination`), the output-folder and file-name sections' (`output_dir`,
// `prefix`, `show_output_settings`, `show_file_name_settings`) and the output options' (`overwrite`,
// `show_advanced`, `compression`, `pdf_version`). Texts are kept as typed; Browse opens the save
// dialog titled for `tab` or the folder dialog; a cancelled dialog keeps the text. Its task (none
// for most), or nothing for any other message.
template <class Panel, class Message>
std::optional<toolkit::Task<Message>> output_update(Panel& panel, Tab tab, Message& message) {
  namespace pm = panel_message;
  using Task = toolkit::Task<Message>;
  return std::visit(
      [&](auto& alternative) -> std::optional<Task> {
        using T = std::decay_t<decltype(alternative)>;
        if constexpr (std::is_same_v<T, pm::DestinationEdited>) {
          panel.destination = std::move(alternative.text);
        } else if constexpr (std::is_same_v<T, pm::BrowseDestination>) {
          return save_pdf_as_task<Message>(
              tab, [](PickedPath path) { return Message{pm::DestinationPicked{std::move(path)}}; });
        } else if constexpr (std::is_same_v<T, pm::DestinationPicked>) {
          if (alternative.path) panel.destination = path_text(*alternative.path);
        } else if constexpr (std::is_same_v<T, pm::ToggleDestinationSection>) {
          panel.show_destination = !panel.show_destination;
        } else if constexpr (std::is_same_v<T, pm::OutputDirEdited>) {
          panel.output_dir = std::move(alternative.text);
        } else if constexpr (std::is_same_v<T, pm::BrowseOutputDir>) {
          return pick_output_directory_task<Message>(
              [](PickedPath path) { return Message{pm::OutputDirPicked{std::move(path)}}; });
        } else if constexpr (std::is_same_v<T, pm::OutputDirPicked>) {
          if (alternative.path) panel.output_dir = path_text(*alternative.path);
        } else if constexpr (std::is_same_v<T, pm::PrefixEdited>) {
          panel.prefix = std::move(alternative.text);
        } else if constexpr (std::is_same_v<T, pm::ToggleOutputSettings>) {
          panel.show_output_settings = !panel.show_output_settings;
        } else if constexpr (std::is_same_v<T, pm::ToggleFileNameSettings>) {
          panel.show_file_name_settings = !panel.show_file_name_settings;
        } else if constexpr (std::is_same_v<T, pm::OverwriteToggled>) {
          panel.overwrite = alternative.overwrite;
        } else if constexpr (std::is_same_v<T, pm::ToggleAdvanced>) {
          panel.show_advanced = !panel.show_advanced;
        } else if constexpr (std::is_same_v<T, pm::OutputOptionSelected>) {
          pm::apply_output_option(panel.compression, panel.pdf_version, alternative);
        } else {
          return std::nullopt;
        }
        return Task{};
      },
      message);
}

}  // namespace vintrelsheaf
