#pragma once
// Extract: page ranges of many files copied into new files in one output directory, one output
// per input or one per listed range, run on the batch workers; the first failing file stops the run.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pdf_core/cancel.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/file_info.hpp"
#include "pdf_core/job.hpp"
#include "pdf_core/model.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/page_ranges.hpp"
#include "pdf_core/paths.hpp"
#include "pdf_core/progress.hpp"

namespace pdf_core {

struct ExtractOptions {
  ProgressSender progress;
  std::vector<FileInfo> files;  // each row's page_ranges is the text to extract; empty: all pages
  std::filesystem::path output_dir;
  std::string prefix;
  PasswordMap passwords;
  CancelToken cancel;
  bool separate_files = false;  // one output per listed range instead of one per input
  bool overwrite = false;
  bool discard_bookmarks = false;
  Compression compression = Compression::Compress;
  PdfVersion version = PdfVersion::V1_5;
};

// What every job of one Extract run reads: the run's options without their files, and the run's
// own stop token, set by the first job that fails so the workers take no further jobs.
struct ExtractContext {
  ExtractOptions options;
  CancelToken stop;
  std::uint64_t total = 0;
};

// How one extracted document is finished and saved.
struct ExtractWriteSettings {
  CancelToken cancel;
  ProgressSender progress;
  PdfVersion version = PdfVersion::V1_5;
  Compression compression = Compression::Compress;
  bool discard_bookmarks = false;
};

// A span as written, for status lines: "5", "1–3" or "8–" (en dash).
std::string range_label(const PageSpan& span);
// "{text} → {n} pages selected" for a non-blank text (trimmed), else "1-{page_count} → {n} pages selected".
std::string selection_label(std::string_view page_ranges, std::uint32_t page_count, std::size_t selected);

// Extracts every file and returns the number of output files written; fails with the first
// failing file's error in input order (outputs already written stay), or with cancellation. With
// `overwrite`, a run one of whose outputs would replace one of its inputs is refused before
// anything is written.
Result<std::uint64_t> extract_batch(ExtractOptions options);

// One file of a run; its page counts come from the loaded document, not from the row. The paths
// it wrote, in the order written. Sets the context's stop token on any failure but cancellation.
Result<std::vector<std::filesystem::path>> extract_file_job(std::size_t index, FileInfo& file,
                                                            const ExtractContext& context);

// Builds a document of the listed pages of `source` and saves it to `output`.
VoidResult write_extracted_document(const PdfDocument& source, const std::vector<std::uint32_t>& pages,
                                    const std::filesystem::path& output, const ExtractWriteSettings& settings);

// Password failures and cancellation unchanged; anything else "Failed extracting from {}: {}".
PdfCoreError wrap_extract_error(std::string_view name, PdfCoreError failure);

// The job body of an Extract run on its operation thread: the number of outputs or the error text
// goes to `outcome`, and the run flag is cleared last on every way out.
void run_extract_batch(ExtractOptions job, ProgressSender progress, OutcomeSender<std::uint64_t> outcome,
                       RunFlag run_flag);

}  // namespace pdf_core
