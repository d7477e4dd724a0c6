// Page-range and split-point texts as a user types them into a file table or the Split page.

#include <algorithm>
#include <string_view>

#include "driver/fuzz_target.hpp"
#include "pdf_core/page_ranges.hpp"

namespace {

// Runs one text through the trimmer, the range parser and the split-point parser, then applies it
// to four document sizes, reporting a finding when two results disagree or a page list breaks its
// rule. The rule is checked here: pages count from 1, strictly rise and stay at or below `last`,
// so for 5 the list {2, 5} passes while {2, 2}, {0} and {6} fail. An empty list passes.
bool ascending_distinct_within(const std::vector<std::uint32_t>& pages, std::uint32_t last) {
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (pages[i] < 1 || pages[i] > last) return false;
    if (i > 0 && pages[i] <= pages[i - 1]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto trimmed = pdf_core::trim_unicode(text);
  // Compares addresses, not characters: the result has to be a view into the input's own bytes.
  if (trimmed.data() < text.data() || trimmed.data() + trimmed.size() > text.data() + text.size()) {
    fuzz::finding("trim_unicode gave text outside its input");
  }
  if (pdf_core::trim_unicode(trimmed) != trimmed) fuzz::finding("trim_unicode is not idempotent");

  const auto spans = pdf_core::parse_page_ranges(text);
  if (spans) {
    for (const auto& span : *spans) {
      if (span.start < 1) fuzz::finding("a span starts before page 1");
      // A span without an end is skipped here, and one that ends on its start page passes.
      if (span.end && *span.end < span.start) fuzz::finding("a span ends before it starts");
    }
  }
  const auto points = pdf_core::parse_split_points(text);
  if (points.ok() != spans.ok()) {
    fuzz::finding("split points and page ranges disagree on whether the text parses");
  }
  // No document size applies yet, so the widest 32-bit bound leaves just the order and the start
  // at 1 to check.
  if (points && !ascending_distinct_within(*points, UINT32_MAX)) {
    fuzz::finding("split points are not ascending and distinct");
  }

  for (const std::uint32_t pages : {0u, 1u, 5u, 300u}) {
    if (spans) {
      const auto selected = pdf_core::select_pages(*spans, pages);
      if (!ascending_distinct_within(selected, pages)) {
        fuzz::finding("selected pages are not ascending, distinct and within the document");
      }
    }
    pdf_core::FileInfo file;
    file.pages = pages;
    file.page_ranges = std::string(text);
    // A marker above the largest size tried, 300, so no count of distinct pages within the
    // document can equal it; it has to survive when the text does not parse.
    file.selected_pages = 12345;
    pdf_core::count_selected_pages(file);
    if (!spans && file.selected_pages != 12345) {
      fuzz::finding("a text that does not parse changed the selected count");
    }
    const auto resolved = pdf_core::resolve_selected_pages(file);
    // An empty document selects nothing whatever the text says.
    if (pages > 0 && resolved.ok() != spans.ok()) {
      fuzz::finding("resolving and parsing disagree on whether the text parses");
    }
    // Runs for 0 pages too, where any page exceeds the bound and so only an empty list passes.
    if (resolved && !ascending_distinct_within(*resolved, pages)) {
      fuzz::finding("resolved pages are not ascending, distinct and within the document");
    }
  }
  return 0;
}
