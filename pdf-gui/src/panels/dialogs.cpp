/*
 * Makes the futures behind the tool pages' dialogs. Each pick, save or confirm function wraps a
 * callable that describes its dialog, and when_started runs it only once the future starts. The
 * dialog's own future then resolves the outer one. Texts that differ by page come from key lookups
 * on Tab.
 */
#include "panels/dialogs.hpp"

#include <array>
#include <string>

#include "main/translation/translations.hpp"

namespace vintrelsheaf {

namespace dialog = toolkit::dialog;
using toolkit::Future;

namespace {

// A future whose dialog is described only when the task starts, so that its texts follow the
// language of that moment.
template <class T, class Open>
Future<T> when_started(Open open) {
  // The resolver moves straight into the dialog's future, so the answer reaches the caller
  // unchanged.
  return Future<T>(
      [open = std::move(open)](typename Future<T>::Resolve resolve) mutable { open().start(std::move(resolve)); });
}

// Translates at once, so call it from inside a when_started callable; called earlier, it would fix
// the language too soon.
dialog::FileDialog file_dialog(std::string_view title_key, std::string_view filter_key,
                               std::vector<std::string> extensions) {
  return {tr(title_key), dialog::FileFilter{tr(filter_key), std::move(extensions)}};
}

constexpr std::string_view pdf_filter_key = "dialog.filter_pdf";

}  // namespace

std::string_view pdf_files_filter_key(Tab panel) {
  return panel == Tab::Optimize ? "dialog.filter_pdf_files" : pdf_filter_key;
}

std::string_view save_title_key(Tab panel) {
  switch (panel) {
    case Tab::Merge: return "dialog.save_merged";
    case Tab::Mix: return "dialog.save_mixed";
    default: return "dialog.save_pdf_as";
  }
}

std::string_view clear_body_key(Tab panel) {
  // Indexed by the numeric value of Tab, so this order must match the enum's, or a page would ask
  // another page's question.
  constexpr std::array<std::string_view, 7> keys{"merge.clear_body",   "split.clear_body",   "mix.clear_body",
                                                 "rotate.clear_body",  "extract.clear_body", "insert.clear_body",
                                                 "optimize.clear_body"};
  const auto index = static_cast<std::size_t>(panel);
  // Index 6 gives "optimize.clear_body"; a tab from 7 on gives an empty key instead of a read past
  // the array.
  return index < keys.size() ? keys[index] : std::string_view{};
}

Future<PickedPaths> pick_pdf_files(Tab panel) {
  // `panel` is captured by value because the callable runs after this function has returned.
  return when_started<PickedPaths>([panel] {
    return dialog::open_files(file_dialog("dialog.select_pdf_files", pdf_files_filter_key(panel), {"pdf"}));
  });
}

Future<PickedPath> pick_list_file() {
  return when_started<PickedPath>([] {
    return dialog::open_file(file_dialog("dialog.select_list_file", "dialog.filter_text_csv", {"txt", "csv"}));
  });
}

Future<PickedPath> pick_pdf_file() {
  return when_started<PickedPath>(
      [] { return dialog::open_file(file_dialog("dialog.select_pdf_file", pdf_filter_key, {"pdf"})); });
}

Future<PickedPath> save_pdf_as(Tab panel) {
  return when_started<PickedPath>(
      [panel] { return dialog::save_file(file_dialog(save_title_key(panel), pdf_filter_key, {"pdf"})); });
}

Future<PickedPath> pick_output_directory() {
  return when_started<PickedPath>([] { return dialog::pick_folder(tr("dialog.select_output_directory")); });
}

Future<bool> confirm_clear_settings(Tab panel) {
  return when_started<bool>([panel] {
    return dialog::ask_yes_no({tr("dialog.clear_settings_title"), tr(clear_body_key(panel))});
  });
}

}  // namespace vintrelsheaf
