#pragma once
// Insert: chosen pages of one PDF file repeated after every n pages of a base file, never after
// the base file's last page.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf_core/cancel.hpp"
#include "pdf_core/doc_builder.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/job.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/paths.hpp"
#include "pdf_core/progress.hpp"

namespace pdf_core {

struct InsertOptions {
  ProgressSender progress;
  std::filesystem::path base;
  std::filesystem::path insert;
  std::string insert_pages;  // page-range text over the insert file; blank means all pages
  std::filesystem::path output;
  PasswordMap passwords;
  CancelToken cancel;
  std::uint32_t repeat_every_n = 1;
  bool overwrite = false;
  Compression compression = Compression::Compress;
  PdfVersion version = PdfVersion::V1_5;
};

struct InsertSummary {
  std::uint64_t count = 0;   // insert pages placed at each insertion point
  std::uint32_t pages = 0;   // page count of the result
  std::uint32_t points = 0;  // insertion points
  bool operator==(const InsertSummary&) const = default;
};

// The number of insertion points: (base_pages - 1) / n when base_pages > n, else 0; n > 0.
std::uint32_t insertion_points(std::uint32_t base_pages, std::uint32_t n);

// The base pages in blocks of n, each block but the last followed by every insert page.
PagePlan insert_plan(const std::filesystem::path& base, std::uint32_t base_pages, std::uint32_t n,
                     const std::filesystem::path& insert, const std::vector<std::uint32_t>& insert_pages);

// Writes the base file with the insert pages after every `repeat_every_n` of its pages to
// `output`; every insertion point gets page objects of its own. Nothing is written when a step
// fails.
Result<InsertSummary> insert_pages_every(InsertOptions options);

// The job body: runs `insert_pages_every` with the run's progress sender and sends the summary,
// or the error's text; clears the run flag last.
void run_insert(InsertOptions job, ProgressSender progress, OutcomeSender<InsertSummary> outcome, RunFlag run_flag);

}  // namespace pdf_core
