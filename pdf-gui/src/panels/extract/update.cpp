/*
 * Applies the Extract page's messages to its state and starts its runs. extract_update gives
 * page_update the page's own handler, the run starter and the done text. A run must first pass
 * extract_refusal; extract_options then copies the state into the record that the core's batch
 * works from. Both trim the same page-range text, so the ranges that were checked are the ranges
 * the core receives.
 */
#include "panels/extract/update.hpp"

#include <type_traits>
#include <utility>

#include "main/translation/translations.hpp"
#include "panels/page_update.hpp"
#include "panels/typed_path.hpp"
#include "pdf_core/page_ranges.hpp"

namespace vintrelsheaf {
namespace {

namespace em = extract_message;
using pdf_core::PageSpan;
using Task = toolkit::Task<ExtractMessage>;

// A range as the user writes it: "9", "10-12" or "3-".
std::string range_text(const PageSpan& span) {
  std::string text = std::to_string(span.start);
  if (!span.end) return text + "-";
  // An end equal to the start is left out, so a span from 9 to 9 reads "9" and not "9-9".
  if (*span.end != span.start) text += "-" + std::to_string(*span.end);
  return text;
}

// An open range is checked by its first page alone.
bool out_of_bounds(const PageSpan& span, std::uint32_t pages) {
  // In a file of 10 pages, "8-12" is out by its end and "11-" by its start, while "10-" still
  // fits.
  return span.start > pages || (span.end && *span.end > pages);
}

// The page ranges checked against every row, rows in table order and ranges in text order.
std::optional<std::string> range_refusal(const ExtractPanel& panel) {
  const std::string_view pages = pdf_core::trim_unicode(panel.pages);
  // Blank text stands for all pages, so there is nothing to parse or to compare with the rows.
  if (pages.empty()) return std::nullopt;
  auto spans = pdf_core::parse_page_ranges(pages);
  if (!spans) return spans.error().message();
  // The text is parsed once for all rows, and the first misfit ends the search, so the message
  // names one range and one file.
  for (const pdf_core::FileInfo& row : panel.list.rows) {
    for (const PageSpan& span : *spans) {
      if (!out_of_bounds(span, row.pages)) continue;
      return tr("extract.range_out_of_bounds",
                {{"range", range_text(span)}, {"file", row.name}, {"pages", row.pages}});
    }
  }
  return std::nullopt;
}

Task run(ExtractPanel& panel) {
  return start_if_allowed<ExtractMessage>(
      panel.run, [&] { return extract_refusal(panel); },
      [&] {
        // Stored before the job is made, because extract_done_text reads this count at the end and
        // must report the files of this run, not the rows the table holds by then.
        panel.latest_run = {.files = panel.list.rows.size()};
        return run_stream<ExtractMessage>(panel.run, bind_job(&pdf_core::run_extract_batch, extract_options(panel)));
      });
}

// The page's own messages (page_update has given the others to their shared pieces).
constexpr auto own = []<class T>(ExtractPanel& panel, T& message) -> Task {
  if constexpr (std::is_same_v<T, em::PagesEdited>) {
    panel.pages = std::move(message.text);
  } else if constexpr (std::is_same_v<T, em::SeparateFilesToggled>) {
    panel.separate_files = message.separate;
  } else if constexpr (std::is_same_v<T, em::ToggleExtractSettings>) {
    panel.show_extract_settings = !panel.show_extract_settings;
  } else {
    // A message type that gets here without a branch stops the build, instead of being dropped
    // silently at run time.
    static_assert(no_handler_for<T>, "an Extract message that nothing handles");
  }
  return {};
};

}  // namespace

Task extract_update(ExtractPanel& panel, ExtractMessage message) {
  return page_update<ExtractTable>(panel, std::move(message), own, run, extract_done_text);
}

std::optional<std::string> extract_refusal(const ExtractPanel& panel) {
  // The ranges are checked after these, so page counts are compared only when no row is locked and
  // the table has rows.
  if (auto refusal = first_refusal({{file_table_panel::any_row_locked<ExtractTable>(panel), "common.enter_passwords"},
                                    {panel.list.rows.empty(), "extract.add_files"},
                                    {!is_non_blank(panel.output_dir), "extract.select_output"},
                                    {!is_non_blank(panel.prefix), "extract.enter_prefix"}}))
    return refusal;
  return range_refusal(panel);
}

pdf_core::ExtractOptions extract_options(const ExtractPanel& panel) {
  const std::string pages(pdf_core::trim_unicode(panel.pages));
  pdf_core::ExtractOptions options;
  options.files = panel.list.rows;
  // The page has one range text but the record carries ranges per file, so each copied row gets
  // it; the panel's own rows stay unchanged.
  for (pdf_core::FileInfo& file : options.files) file.page_ranges = pages;
  options.output_dir = trimmed_path(panel.output_dir);
  options.prefix = std::string(pdf_core::trim_unicode(panel.prefix));
  options.passwords = panel.passwords;
  options.cancel = panel.run.cancel;
  options.separate_files = panel.separate_files;
  options.overwrite = panel.overwrite;
  options.discard_bookmarks = panel.discard_bookmarks;
  options.compression = panel.compression;
  options.version = panel.pdf_version;
  return options;
}

std::string extract_done_text(const ExtractPanel& panel, std::uint64_t outputs) {
  return tr("extract.done", {{"file_count", panel.latest_run.files}, {"output_count", outputs}});
}

}  // namespace vintrelsheaf
