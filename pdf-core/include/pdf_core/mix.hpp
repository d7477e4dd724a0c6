#pragma once
// Mix: the pages of several PDF files interleaved into one destination file, each input giving
// `pace` pages per turn, optionally last to first.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf_core/cancel.hpp"
#include "pdf_core/doc_builder.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/file_info.hpp"
#include "pdf_core/job.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/paths.hpp"
#include "pdf_core/progress.hpp"

namespace pdf_core {

struct MixOptions {
  ProgressSender progress;
  std::vector<MixInput> inputs;  // in turn order
  std::filesystem::path output;
  PasswordMap passwords;
  CancelToken cancel;
  bool overwrite = false;
  Compression compression = Compression::Compress;
  PdfVersion version = PdfVersion::V1_5;
};

// One input while the turns are planned: its selected pages in the order it gives them.
struct MixSource {
  std::filesystem::path path;
  std::vector<std::uint32_t> pages;
  std::size_t cursor = 0;  // pages already planned
  std::uint32_t pace = 1;  // at least 1
};

// The turns: passes over the sources in order, each source with pages left giving its next
// min(pace, left) pages, until a pass in which none gives any.
PagePlan mix_plan(std::vector<MixSource> sources);

// "Interleaving pages (pace 3, normal order)…" for one input; for several
// "Interleaving pages (a.pdf: pace 1 (normal), b.pdf: pace 2 (reversed))…".
std::string mix_status_line(const std::vector<MixInput>& inputs);

// Writes the interleaved document to `output` and returns its page count. Every input's pages
// are those its page-range text selects from its recorded page count; nothing is written when a
// step fails.
Result<std::uint32_t> mix_documents(MixOptions options);

// The job body: runs `mix_documents` with the run's progress sender and sends the page count,
// or the error's text; clears the run flag last.
void run_mix(MixOptions job, ProgressSender progress, OutcomeSender<std::uint32_t> outcome, RunFlag run_flag);

}  // namespace pdf_core
