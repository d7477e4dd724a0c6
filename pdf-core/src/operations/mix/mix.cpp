/*
 * Builds one PDF by taking pages from several inputs in turn. mix_documents first checks the
 * output path and the inputs, then resolves each input's page selection into a source holding its
 * pages, a cursor and a pace. mix_plan deals those sources out into a flat list of path and page
 * pairs, from which the output document is built and then saved. A failed step ends the run with
 * an error value, and run_mix wraps the same function as a job.
 */
#include "pdf_core/mix.hpp"

#include <algorithm>

#include "operations/operation_steps.hpp"
#include "operations/page_plan.hpp"
#include "pdf_core/page_ranges.hpp"
#include "pdf_core/paths.hpp"
#include "pdf_core/save.hpp"

namespace pdf_core {

// Deals pages in rounds, each source giving up to its pace per round and dropping out when used
// up. With A holding 5 pages at pace 2 and B holding 2 at pace 1, the plan is A1 A2 B1, A3 A4 B2,
// A5. The sources come by value because their cursors advance here.
PagePlan mix_plan(std::vector<MixSource> sources) {
  std::size_t total = 0;
  // The min keeps a cursor beyond the end from wrapping the unsigned subtraction into a huge
  // reserve.
  for (const MixSource& source : sources) total += source.pages.size() - std::min(source.cursor, source.pages.size());
  PagePlan plan;
  plan.reserve(total);
  // A round in which no source gave a page ends the loop, so empty sources need no special case.
  for (bool contributed = true; contributed;) {
    contributed = false;
    for (MixSource& source : sources) {
      if (source.cursor >= source.pages.size()) continue;
      // A pace of 0 counts as 1: a take of 0 would leave the cursor still while the round counted
      // as productive, and the loop would never end.
      const std::size_t take =
          std::min<std::size_t>(std::max<std::uint32_t>(source.pace, 1), source.pages.size() - source.cursor);
      for (std::size_t i = 0; i < take; ++i) plan.emplace_back(source.path, source.pages[source.cursor + i]);
      source.cursor += take;
      contributed = true;
    }
  }
  return plan;
}

std::string mix_status_line(const std::vector<MixInput>& inputs) {
  if (inputs.size() == 1) {
    return "Interleaving pages (pace " + std::to_string(inputs.front().pace) + ", " +
           (inputs.front().reverse ? "reversed" : "normal order") + ")…";
  }
  std::string described;
  for (const MixInput& input : inputs) {
    if (!described.empty()) described += ", ";
    described += input.file.name + ": pace " + std::to_string(input.pace) + " (" +
                 (input.reverse ? "reversed" : "normal") + ")";
  }
  return "Interleaving pages (" + described + ")…";
}

Result<std::uint32_t> mix_documents(MixOptions options) {
  return guarded([&]() -> Result<std::uint32_t> {
    const ProgressSender& progress = options.progress;
    const CancelToken& cancel = options.cancel;
    const std::vector<MixInput>& inputs = options.inputs;
    if (inputs.empty()) return PdfCoreError::other("no input files to mix");
    std::vector<std::filesystem::path> paths;
    for (const MixInput& input : inputs) paths.push_back(input.file.path);
    // The output is compared with the inputs before its own path is checked, and both happen
    // before any page is resolved.
    if (auto refused = refuse_outputs_over_inputs({options.output}, paths); !refused) return refused.error();
    if (auto free = check_output_path(options.output, options.overwrite); !free) return free.error();
    for (const MixInput& input : inputs) {
      if (auto found = require_input(input.file.path); !found) return found.error();
      // Refused here because mix_plan would quietly treat 0 as 1.
      if (input.pace == 0) return PdfCoreError::invalid_page_range("mix pace must be greater than 0");
    }

    std::vector<MixSource> sources;
    sources.reserve(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      if (is_cancelled(cancel)) return PdfCoreError::cancelled();
      const MixInput& input = inputs[i];
      send_status(progress, "Resolving pages for file " + std::to_string(i + 1) + " of " +
                                std::to_string(inputs.size()) + ": " + input.file.name);
      auto pages = resolve_selected_pages(input.file);
      if (!pages) return wrap_failure(pages.error(), "Failed resolving pages for " + input.file.name);
      // Reverses the resolved selection, not the file: pages 2, 3, 5 are dealt as 5, 3, 2.
      if (input.reverse) std::reverse(pages->begin(), pages->end());
      sources.push_back({input.file.path, std::move(*pages), 0, input.pace});
    }

    send_status(progress, mix_status_line(inputs));
    const PagePlan plan = mix_plan(std::move(sources));
    if (plan.empty()) return PdfCoreError::other("mix produced no pages");

    auto document =
        build_planned_document(options.passwords, plan, options.compression, options.version, progress, cancel);
    if (!document) return document.error();
    send_status_text(progress, "Writing mixed PDF…");
    if (auto saved = save_document(*document, options.output, cancel, progress); !saved) return saved.error();
    return document->page_count();
  });
}

void run_mix(MixOptions job, ProgressSender progress, OutcomeSender<std::uint32_t> outcome, RunFlag run_flag) {
  run_operation_job(std::move(job), std::move(progress), std::move(outcome), std::move(run_flag), &mix_documents);
}

}  // namespace pdf_core
