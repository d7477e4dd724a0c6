/*
 * Builds a new PDF by repeating chosen pages of one document after every n pages of another.
 * insert_pages_every checks the arguments and paths, reads both page counts, and turns them into a
 * flat page plan with insert_plan. The plan is then built into a document and saved. Both inputs
 * are described only by path and page number until the build step, which gets the passwords as
 * well.
 */
#include "pdf_core/insert.hpp"

#include "operations/operation_steps.hpp"
#include "operations/page_plan.hpp"
#include "pdf_core/file_info.hpp"
#include "pdf_core/page_ranges.hpp"
#include "pdf_core/paths.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/save.hpp"

namespace pdf_core {

namespace fs = std::filesystem;

// Counts the gaps that receive pages; the end of the base is not one. Ten pages with n = 3 give 9
// / 3 = 3 points, after pages 3, 6 and 9, while nine pages give 8 / 3 = 2, after 3 and 6. The
// guard also keeps base_pages - 1 from wrapping around for an empty base.
std::uint32_t insertion_points(std::uint32_t base_pages, std::uint32_t n) {
  if (n == 0 || base_pages <= n) return 0;
  return (base_pages - 1) / n;
}

PagePlan insert_plan(const fs::path& base, std::uint32_t base_pages, std::uint32_t n, const fs::path& insert,
                     const std::vector<std::uint32_t>& insert_pages) {
  PagePlan plan;
  if (n == 0) return plan;
  // Widening to size_t first keeps the product from overflowing 32 bits. Ten base pages, n = 3 and
  // two inserted pages reserve 10 + 3 * 2 = 16 entries.
  plan.reserve(base_pages + std::size_t{insertion_points(base_pages, n)} * insert_pages.size());
  // The counter is 64 bits wide so that the loop still ends when base_pages is the largest 32-bit
  // value.
  for (std::uint64_t page = 1; page <= base_pages; ++page) {
    plan.emplace_back(base, static_cast<std::uint32_t>(page));
    // The second condition skips the point after the last page and must agree with
    // insertion_points, which supplies the reserved size and the reported count.
    if (page % n == 0 && page < base_pages) {
      for (std::uint32_t inserted : insert_pages) plan.emplace_back(insert, inserted);
    }
  }
  return plan;
}

Result<InsertSummary> insert_pages_every(InsertOptions options) {
  return guarded([&]() -> Result<InsertSummary> {
    const ProgressSender& progress = options.progress;
    const CancelToken& cancel = options.cancel;
    // The cheap checks come before either PDF is read. The zero test must also precede
    // insert_plan, which would return an empty plan for n = 0.
    if (auto found = require_input(options.base); !found) return found.error();
    if (auto found = require_input(options.insert); !found) return found.error();
    const std::uint32_t n = options.repeat_every_n;
    if (n == 0) return PdfCoreError::invalid_page_range("repeat_every_n must be greater than 0");
    if (auto refused = refuse_outputs_over_inputs({options.output}, {options.base, options.insert}); !refused)
      return refused.error();
    if (auto free = check_output_path(options.output, options.overwrite); !free) return free.error();
    if (is_cancelled(cancel)) return PdfCoreError::cancelled();

    const std::string base_name = file_name_or(options.base, "base.pdf");
    const std::string insert_name = file_name_or(options.insert, "insert.pdf");
    auto base_pages = load_metadata(options.base, lookup_password(options.passwords, options.base));
    if (!base_pages) return base_pages.error();
    if (*base_pages == 0) return PdfCoreError::other("base PDF has no pages");
    send_status(progress, "Loading base PDF: " + base_name + " (" + std::to_string(*base_pages) + " pages)…");

    auto insert_count = load_metadata(options.insert, lookup_password(options.passwords, options.insert));
    if (!insert_count) return wrap_failure(insert_count.error(), "Failed loading insert PDF");
    send_status(progress, "Loading insert PDF: " + insert_name + " (" + std::to_string(*insert_count) + " pages)…");

    // Range resolution works on a file row, so one is filled with just the path, page count and
    // range text it needs here.
    FileInfo insert_file;
    insert_file.path = options.insert;
    insert_file.pages = *insert_count;
    insert_file.page_ranges = options.insert_pages;
    auto chosen = resolve_selected_pages(insert_file);
    if (!chosen) return chosen.error();
    // Without this check an empty choice would produce a plain copy of the base and report it as a
    // success.
    if (chosen->empty()) return PdfCoreError::invalid_page_range("no insert pages resolved from insert_pages");
    const std::string_view range_text = trim_unicode(options.insert_pages);
    send_status(progress, "Resolving insert page range (" +
                              (range_text.empty() ? "1-" + std::to_string(*insert_count) : std::string(range_text)) +
                              " → " + std::to_string(chosen->size()) + " pages)…");

    const std::uint32_t points = insertion_points(*base_pages, n);
    send_status(progress, "Inserting pages every " + std::to_string(n) + " pages (" + std::to_string(points) +
                              " insertion points)…");
    const PagePlan plan = insert_plan(options.base, *base_pages, n, options.insert, *chosen);

    auto document =
        build_planned_document(options.passwords, plan, options.compression, options.version, progress, cancel);
    if (!document) return document.error();
    const std::string output_name = file_name_or(options.output, "output.pdf");
    if (is_cancelled(cancel)) return PdfCoreError::cancelled();
    send_status(progress, "Writing output: " + output_name + "…");
    if (auto saved = save_document(*document, options.output, cancel, progress); !saved) return saved.error();
    // The summary holds the pages inserted at each point, the total pages of the output and the
    // number of points: 2, 16 and 3 in the ten-page example.
    return InsertSummary{chosen->size(), static_cast<std::uint32_t>(plan.size()), points};
  });
}

void run_insert(InsertOptions job, ProgressSender progress, OutcomeSender<InsertSummary> outcome, RunFlag run_flag) {
  run_operation_job(std::move(job), std::move(progress), std::move(outcome), std::move(run_flag),
                    &insert_pages_every);
}

}  // namespace pdf_core
