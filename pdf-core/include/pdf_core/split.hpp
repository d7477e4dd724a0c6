#pragma once
// Split: one PDF file cut into several files in an output directory, a new file beginning after
// the pages the split mode names.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pdf_core/cancel.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/job.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/paths.hpp"
#include "pdf_core/progress.hpp"

namespace pdf_core {

struct SplitOptions {
  ProgressSender progress;
  std::filesystem::path input;
  std::filesystem::path output_dir;  // created when missing
  std::string prefix;                // the start of every output file name
  SplitMode split_after;
  PasswordMap passwords;
  CancelToken cancel;
  bool overwrite = false;
  bool discard_bookmarks = false;
  Compression compression = Compression::Compress;
  PdfVersion version = PdfVersion::V1_5;
};

// A run of consecutive pages, first to last (1-based, inclusive), that becomes one output file.
struct PageChunk {
  std::uint32_t first = 1;
  std::uint32_t last = 1;
  bool operator==(const PageChunk&) const = default;
};

// The pages after which a cut is made in a document of `page_count` pages, ascending and
// distinct. AfterEveryNPages(0) and listed pages outside 1..page_count fail with
// InvalidPageRange.
Result<std::vector<std::uint32_t>> split_points(const SplitMode& mode, std::uint32_t page_count);

// The chunks the cut points make; points outside the pages still uncovered are skipped, and a
// cut after the last page adds no empty chunk.
std::vector<PageChunk> split_chunks(const std::vector<std::uint32_t>& points, std::uint32_t page_count);

// "{prefix}{number}.pdf", the number zero-padded to the digit count of `count`.
std::string chunk_file_name(std::string_view prefix, std::size_t number, std::size_t count);

// Writes one file per chunk into the output directory, each through the safe save, and returns
// their paths in chunk order. A failure at chunk k leaves chunks 1..k-1 written and nothing of
// chunk k. Every chunk's name is checked before the first is written: an existing file is
// replaced only when `overwrite` is set, and never when it is the input itself. The output
// options reach each chunk's streams just before that chunk is written.
Result<std::vector<std::filesystem::path>> split_document(SplitOptions options);

// The job body: runs `split_document` with the run's progress sender and sends the number of
// files written, or the error's text; clears the run flag last.
void run_split(SplitOptions job, ProgressSender progress, OutcomeSender<std::uint64_t> outcome, RunFlag run_flag);

}  // namespace pdf_core
