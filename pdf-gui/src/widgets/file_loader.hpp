#pragma once
// Reading the panels' input files off the GUI thread: the rows of added files, a row re-read
// after its password was accepted, the summary line of a single input, and the files of a list
// file. Each job runs on the blocking pool with copies of what it reads; each task yields exactly
// one message of its panel, also when its job failed or was dropped.
//
// A file that cannot be inspected gives no row: the line "failed to load PDF: " and the error's
// text go to the standard error stream, with the file's path after them when the text does not
// name it already; the load's answer names the file and why it failed, for the page to show. A
// list file that cannot be read gives "failed to read list file ", its path, ": " and why.
// Passwords are never printed.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "pdf_core/error.hpp"
#include "pdf_core/file_info.hpp"
#include "pdf_core/job.hpp"
#include "pdf_core/paths.hpp"
#include "toolkit/task.hpp"
#include "widgets/blocking_task.hpp"

namespace vintrelsheaf {

// The summary line of a single input, with how it was opened: Unencrypted, Unlocked by the stored
// password, or Locked when it needs one the map does not hold.
struct DocumentSummary {
  std::string text;
  pdf_core::LockState lock = pdf_core::LockState::Unencrypted;
  bool operator==(const DocumentSummary&) const = default;
};

// The answer of a row's reload. `path` is the path the reload was started for (the row's canonical
// path): the panel finds the row by it, wherever sorting, moving or removing put it meanwhile.
struct RowReload {
  std::filesystem::path path;
  pdf_core::Outcome<pdf_core::FileInfo> result;  // the re-read row, or the text why not
  bool operator==(const RowReload&) const = default;
};

// Why a file was not added, as the page tells it.
enum class LoadFailureReason : std::uint8_t {
  Missing,     // nothing at the path
  Unreadable,  // a folder, a device, or a file that cannot be read
  Empty,       // a file of no bytes
  NotPdf,      // bytes that are not a PDF the core can read (a text file, a damaged PDF)
};

// A file of a load that gave no row: the path as it was given, and why.
struct LoadFailure {
  std::filesystem::path path;
  LoadFailureReason reason = LoadFailureReason::NotPdf;
  bool operator==(const LoadFailure&) const = default;
};

// What a load found: the rows of the files that could be inspected and the files that could not,
// each in the order of the paths.
struct LoadedFiles {
  std::vector<pdf_core::FileInfo> rows;
  std::vector<LoadFailure> failures;
  bool operator==(const LoadedFiles&) const = default;
};

// Why `path`, whose inspection failed with `error`, gave no row, from what the file system shows.
LoadFailureReason load_failure_reason(const std::filesystem::path& path, const pdf_core::PdfCoreError& error);

// The line the standard error stream gets for a file that could not be loaded: "failed to load
// PDF: ", the error's text and, when the text does not name it, ": " and the path.
std::string load_error_line(const std::filesystem::path& path, const std::string& error_text);

// --- Jobs, run on blocking-pool threads. Failures are answers, not exceptions; only a failed
// allocation throws, which `run_blocking` turns into its cancellation text.

// The rows of the files that could be inspected, in the order of `paths`; an encrypted file comes
// back Locked. Files are inspected on several threads at once. Each failure writes its
// standard-error line, in the order of `paths`.
LoadedFiles inspect_input_files(const std::vector<std::filesystem::path>& paths);

namespace file_loader_detail {
using Inspect = std::function<pdf_core::Result<pdf_core::FileInfo>(const std::filesystem::path&)>;
// How many inspections the loader's memory budget lets run at once, whatever the files' sizes.
std::size_t inspections_at_once();
// `inspect_input_files` on up to `threads` threads, each file read by `inspect`.
LoadedFiles inspect_input_files(const std::vector<std::filesystem::path>& paths, std::size_t threads,
                                const Inspect& inspect);
}  // namespace file_loader_detail

// The file re-read with `password` (Unlocked when it is encrypted), or the refusal of
// `try_password`, or the text of why the inspection failed.
pdf_core::Outcome<pdf_core::FileInfo> open_with_password(const std::filesystem::path& path,
                                                         const std::string& password);

// The core's summary line of the file, opened with the password stored for it if any, or the
// error's text.
pdf_core::Outcome<DocumentSummary> document_summary_job(const std::filesystem::path& path,
                                                        const pdf_core::PasswordMap& passwords);

// The files a list file names, as `inspect_input_files` finds them; nothing, with the
// standard-error line, when the list file cannot be read as UTF-8 text.
LoadedFiles inspect_list_file(const std::filesystem::path& list_path);

// --- Tasks. Each takes the panel's message constructor and yields one message made by it.

namespace file_loader_detail {
// What a load found, handed to its message constructor: all of it, or the rows alone to a
// constructor that takes only them.
template <class FilesLoaded>
decltype(auto) deliver(FilesLoaded& files_loaded, LoadedFiles found) {
  if constexpr (std::is_invocable_v<FilesLoaded&, LoadedFiles>) return files_loaded(std::move(found));
  else return files_loaded(std::move(found.rows));
}
}  // namespace file_loader_detail

// The task of a load: its one message is `files_loaded(LoadedFiles)`, or `files_loaded(rows)`.
template <class FilesLoaded>
using FilesLoadedTask =
    toolkit::Task<decltype(file_loader_detail::deliver(std::declval<FilesLoaded&>(), LoadedFiles{}))>;

namespace file_loader_detail {
// `files_loaded` with what `job` found, or with nothing when it did not complete.
template <class Job, class FilesLoaded>
FilesLoadedTask<FilesLoaded> rows_task(Job job, FilesLoaded files_loaded) {
  return blocking_task(std::move(job), [files_loaded = std::move(files_loaded)](auto answer) mutable {
    auto* found = std::get_if<0>(&answer);
    return deliver(files_loaded, found ? std::move(*found) : LoadedFiles{});
  });
}
}  // namespace file_loader_detail

// One `files_loaded(LoadedFiles)` message with what `inspect_input_files` found; nothing when the
// job did not complete. Panels with their own row type convert inside `files_loaded`.
template <class FilesLoaded>
FilesLoadedTask<FilesLoaded> load_files_task(std::vector<std::filesystem::path> paths, FilesLoaded files_loaded) {
  return file_loader_detail::rows_task([paths = std::move(paths)] { return inspect_input_files(paths); },
                                       std::move(files_loaded));
}

// Nothing for an empty list (a cancelled dialog); otherwise sets `loading` and returns
// `load_files_task`. The panel clears `loading` on every FilesLoaded.
template <class FilesLoaded>
FilesLoadedTask<FilesLoaded> load_picked_files(bool& loading, std::vector<std::filesystem::path> paths,
                                               FilesLoaded files_loaded) {
  if (paths.empty()) return {};
  loading = true;
  return load_files_task(std::move(paths), std::move(files_loaded));
}

// One `files_loaded(LoadedFiles)` message with what `inspect_list_file` found: the list file is
// read on the blocking pool as well, so a list on a slow disk never stalls the window.
template <class FilesLoaded>
FilesLoadedTask<FilesLoaded> load_list_file_task(std::filesystem::path list_path, FilesLoaded files_loaded) {
  return file_loader_detail::rows_task([list_path = std::move(list_path)] { return inspect_list_file(list_path); },
                                       std::move(files_loaded));
}

// Nothing without a path (a cancelled dialog); otherwise sets `loading` and returns
// `load_list_file_task`. A list file that cannot be read or names nothing answers with no rows.
template <class FilesLoaded>
FilesLoadedTask<FilesLoaded> load_picked_list_file(bool& loading, std::optional<std::filesystem::path> list_path,
                                                   FilesLoaded files_loaded) {
  if (!list_path) return {};
  loading = true;
  return load_list_file_task(std::move(*list_path), std::move(files_loaded));
}

// One `row_reloaded(RowReload)` message: the row at `path` re-read with `password`
// (`open_with_password`), or the error text; the translated "progress.task_cancelled" when the job
// did not complete.
template <class RowReloaded>
auto reload_row_task(std::filesystem::path path, std::string password, RowReloaded row_reloaded) {
  return blocking_task([path, password = std::move(password)] { return open_with_password(path, password); },
                       [path, row_reloaded = std::move(row_reloaded)](auto answer) mutable {
                         return row_reloaded(RowReload{std::move(path), flatten_outcome(std::move(answer))});
                       });
}

// One `document_loaded(summary or error text)` message for a single input (`document_summary_job`
// with the copy of the panel's passwords); the translated "progress.task_cancelled" when the job
// did not complete. The constructor carries the panel's request number, so the panel can drop an
// answer that an input chosen later has overtaken.
template <class DocumentLoaded>
auto load_document_task(std::filesystem::path path, pdf_core::PasswordMap passwords, DocumentLoaded document_loaded) {
  return blocking_task(
      [path = std::move(path), passwords = std::move(passwords)] { return document_summary_job(path, passwords); },
      [document_loaded = std::move(document_loaded)](auto answer) mutable {
        return document_loaded(flatten_outcome(std::move(answer)));
      });
}

// --- GUI thread.

// Proposes the folder of a loaded document as the output directory: only when the directory
// follows the documents, the text is blank, and the document path has a parent. The text is then
// replaced by the parent as UTF-8 (invalid bytes as U+FFFD); a typed directory is never replaced.
void output_dir_from_document(bool follows_document, std::string& output_dir, const std::filesystem::path& document);

}  // namespace vintrelsheaf
