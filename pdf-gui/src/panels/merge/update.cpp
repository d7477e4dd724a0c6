#include "panels/merge/update.hpp"

#include <type_traits>
#include <utility>

#include "main/translations.hpp"
#include "panels/dialogs.hpp"
#include "panels/file_table_panel/update.hpp"
#include "panels/typed_path.hpp"
#include "widgets/passwords.hpp"
#include "widgets/progress.hpp"
#include "widgets/progress_stream.hpp"

namespace vintrelsheaf {
namespace {

namespace pm = panel_message;
namespace mm = merge_message;
using Task = toolkit::Task<MergeMessage>;

Task run(MergePanel& panel) {
  if (operation_busy(panel.run)) return {};
  if (any_locked_without_password(panel.list.rows, panel.passwords)) {
    panel.run.status_text = tr("common.enter_passwords");
    panel.run.status_is_error = true;
    return {};
  }
  if (!is_non_blank(panel.destination)) {
    panel.run.status_text = tr("merge.select_destination");
    panel.run.status_is_error = true;
    return {};
  }
  start_run(panel.run);
  return progress_stream_task(
      panel.run, bind_job(&pdf_core::run_merge, merge_options(panel)),
      [](pdf_core::ProgressEvent event) { return MergeMessage{pm::Progress{std::move(event)}}; },
      [](pdf_core::Outcome<std::uint32_t> outcome) {
        return MergeMessage{pm::Finished<std::uint32_t>{std::move(outcome)}};
      });
}

void finished(MergePanel& panel, pdf_core::Outcome<std::uint32_t> outcome) {
  if (auto* error = std::get_if<std::string>(&outcome)) {
    end_run_with_error(panel.run, std::move(*error));
  } else {
    end_run_with_result(panel.run, merge_done_text(panel, std::get<std::uint32_t>(outcome)));
  }
}

// The page's own messages; the file-table group has handled its own before.
template <class T>
Task own(MergePanel& panel, T& message) {
  if constexpr (std::is_same_v<T, mm::AddBlankOddToggled>) {
    panel.add_blank_odd = message.checked;
  } else if constexpr (std::is_same_v<T, mm::AddFooterToggled>) {
    panel.add_footer = message.checked;
  } else if constexpr (std::is_same_v<T, mm::PagesNormalizationSelected>) {
    panel.pages_normalization = message.value;
  } else if constexpr (std::is_same_v<T, mm::AcroFormsSelected>) {
    panel.acroforms = message.value;
  } else if constexpr (std::is_same_v<T, mm::BookmarksSelected>) {
    panel.bookmarks = message.value;
  } else if constexpr (std::is_same_v<T, mm::TocSelected>) {
    panel.toc = message.value;
  } else if constexpr (std::is_same_v<T, pm::DestinationEdited>) {
    panel.destination = std::move(message.text);
  } else if constexpr (std::is_same_v<T, pm::BrowseDestination>) {
    return save_pdf_as_task<MergeMessage>(Tab::Merge, [](PickedPath path) {
      return MergeMessage{pm::DestinationPicked{std::move(path)}};
    });
  } else if constexpr (std::is_same_v<T, pm::DestinationPicked>) {
    if (message.path) panel.destination = path_text(*message.path);
  } else if constexpr (std::is_same_v<T, pm::OverwriteToggled>) {
    panel.overwrite = message.overwrite;
  } else if constexpr (std::is_same_v<T, mm::ToggleMergeSettings>) {
    panel.show_merge_settings = !panel.show_merge_settings;
  } else if constexpr (std::is_same_v<T, pm::ToggleDestinationSection>) {
    panel.show_destination = !panel.show_destination;
  } else if constexpr (std::is_same_v<T, pm::ToggleAdvanced>) {
    panel.show_advanced = !panel.show_advanced;
  } else if constexpr (std::is_same_v<T, pm::OutputOptionSelected>) {
    pm::apply_output_option(panel.compression, panel.pdf_version, message);
  } else if constexpr (std::is_same_v<T, pm::Run>) {
    return run(panel);
  } else if constexpr (std::is_same_v<T, pm::Cancel>) {
    cancel_run(panel.run);
  } else if constexpr (std::is_same_v<T, pm::Progress>) {
    apply_progress(panel.run, message.event);
  } else if constexpr (std::is_same_v<T, pm::Finished<std::uint32_t>>) {
    finished(panel, std::move(message.outcome));
  }
  return {};
}

}  // namespace

Task merge_update(MergePanel& panel, MergeMessage message) {
  if (auto task = file_table_panel::update<MergeTable>(panel, message)) return std::move(*task);
  return std::visit([&](auto& own_message) { return own(panel, own_message); }, message);
}

pdf_core::MergeOptions merge_options(const MergePanel& panel) {
  pdf_core::MergeOptions options;
  options.inputs = panel.list.rows;
  options.output = typed_path(panel.destination);
  options.passwords = panel.passwords;
  options.add_blank_odd = panel.add_blank_odd;
  options.add_footer = panel.add_footer;
  options.overwrite = panel.overwrite;
  options.pages_normalization = panel.pages_normalization;
  options.toc = panel.toc;
  options.compression = panel.compression;
  options.acroforms = panel.acroforms;
  options.bookmarks = panel.bookmarks;
  options.version = panel.pdf_version;
  options.cancel = panel.run.cancel;
  return options;
}

std::string merge_done_text(const MergePanel& panel, std::uint32_t pages) {
  return tr("merge.done", {{"file_count", panel.list.rows.size()},
                           {"page_count", pages},
                           {"output_name", destination_name(panel.destination)}});
}

bool merge_can_run(const MergePanel& panel) {
  return is_non_blank(panel.destination) && !operation_busy(panel.run) && !panel.loading;
}

}  // namespace vintrelsheaf
