#pragma once
// Merge: several PDF files joined into one destination file, each with its own page ranges, with
// optional blank pages after inputs of an odd page count, a generated table of contents,
// page-width normalisation, a bookmark policy, a form-field policy and page-number footers.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "pdf_core/cancel.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/file_info.hpp"
#include "pdf_core/job.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/paths.hpp"
#include "pdf_core/progress.hpp"

namespace pdf_core {

struct MergeOptions {
  ProgressSender progress;       // absent: no events
  std::vector<FileInfo> inputs;  // in merge order; path, name and page_ranges are used
  std::filesystem::path output;
  PasswordMap passwords;
  CancelToken cancel;
  bool add_blank_odd = false;  // a blank page after every input but the last with an odd page count
  bool add_footer = false;     // "Page {} of {}" at the bottom of every page
  bool overwrite = false;
  PagesNormalization pages_normalization = PagesNormalization::None;
  TocPolicy toc = TocPolicy::DontGenerate;
  Compression compression = Compression::Compress;
  AcroFormPolicy acroforms = AcroFormPolicy::MergeRenaming;
  BookmarksPolicy bookmarks = BookmarksPolicy::Retain;
  PdfVersion version = PdfVersion::V1_5;
};

// Merges the inputs into `output` and returns the page count of the written file. Nothing is
// written unless every step succeeds; a failure of one input names it ("Failed while loading {}:
// {}") unless it is a password failure or a cancellation, which come back unchanged.
Result<std::uint32_t> merge_documents(MergeOptions options);

// The job body of a Merge run on its operation thread: runs `merge_documents` with the run's
// progress sender, sends the page count or the error's text once, then clears the run flag; the
// flag is cleared on every way out, after the outcome was sent.
void run_merge(MergeOptions job, ProgressSender progress, OutcomeSender<std::uint32_t> outcome, RunFlag run_flag);

}  // namespace pdf_core
