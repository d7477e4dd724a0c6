#pragma once
// The dialogs the tool pages open: file, folder and destination choices and the confirmation
// before a page's settings are cleared. Each is a one-shot task that opens one native dialog, waits
// for it off the GUI thread and yields exactly one message of its page, also when the dialog is
// cancelled or cannot be shown (an empty list, no path, or false). Titles and filter names are
// translated when the dialog opens, in the language of that moment. The dialogs get no start
// folder, no proposed file name and no parent window, and a chosen path arrives as the dialog
// returned it, save for a destination typed without an extension, which gets ".pdf" (the dialog's
// filter is PDF files).
//
// Each task takes the page's message maker; the futures under them serve a page that needs the
// plain answer.

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/base/types.hpp"
#include "toolkit/dialog.hpp"
#include "toolkit/task.hpp"

namespace vintrelsheaf {

using PickedPath = std::optional<std::filesystem::path>;
using PickedPaths = std::vector<std::filesystem::path>;

// The texts that differ between the tool pages (`panel` is a tool's Tab):
// the several-files filter's name: "dialog.filter_pdf_files" on Optimize, else "dialog.filter_pdf";
std::string_view pdf_files_filter_key(Tab panel);
// the save dialog's title: "dialog.save_merged" on Merge, "dialog.save_mixed" on Mix, else
// "dialog.save_pdf_as" (Insert);
std::string_view save_title_key(Tab panel);
// the reset question: "merge.clear_body", "split.clear_body", ... after the page.
std::string_view clear_body_key(Tab panel);

// Several PDF files ("dialog.select_pdf_files", one filter of "pdf"); in the dialog's order.
toolkit::Future<PickedPaths> pick_pdf_files(Tab panel);
// One list file ("dialog.select_list_file", "dialog.filter_text_csv": txt, csv).
toolkit::Future<PickedPath> pick_list_file();
// One PDF file ("dialog.select_pdf_file", "dialog.filter_pdf": pdf): Split's input, Insert's base
// and insert files.
toolkit::Future<PickedPath> pick_pdf_file();
// A PDF destination (the page's save title, "dialog.filter_pdf": pdf); a name without an
// extension gets ".pdf".
toolkit::Future<PickedPath> save_pdf_as(Tab panel);
// An output folder ("dialog.select_output_directory", no filter).
toolkit::Future<PickedPath> pick_output_directory();
// Yes or No to "dialog.clear_settings_title" with the page's clear-body text; closing the dialog,
// or a dialog that cannot be shown, is No.
toolkit::Future<bool> confirm_clear_settings(Tab panel);

// The same as tasks of a page's message type; `to_message` turns the answer into the message
// (FilesPicked, ListFilePicked, InputPicked / BasePicked / InsertPicked, DestinationPicked,
// OutputDirPicked, ClearSettingsConfirmed).
template <class Message, class F>
toolkit::Task<Message> pick_pdf_files_task(Tab panel, F to_message) {
  return toolkit::Task<Message>::perform(pick_pdf_files(panel), std::move(to_message));
}

template <class Message, class F>
toolkit::Task<Message> pick_list_file_task(F to_message) {
  return toolkit::Task<Message>::perform(pick_list_file(), std::move(to_message));
}

template <class Message, class F>
toolkit::Task<Message> pick_pdf_file_task(F to_message) {
  return toolkit::Task<Message>::perform(pick_pdf_file(), std::move(to_message));
}

template <class Message, class F>
toolkit::Task<Message> save_pdf_as_task(Tab panel, F to_message) {
  return toolkit::Task<Message>::perform(save_pdf_as(panel), std::move(to_message));
}

template <class Message, class F>
toolkit::Task<Message> pick_output_directory_task(F to_message) {
  return toolkit::Task<Message>::perform(pick_output_directory(), std::move(to_message));
}

template <class Message, class F>
toolkit::Task<Message> confirm_clear_settings_task(Tab panel, F to_message) {
  return toolkit::Task<Message>::perform(confirm_clear_settings(panel), std::move(to_message));
}

}  // namespace vintrelsheaf
