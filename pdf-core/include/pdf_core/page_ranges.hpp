#pragma once
// Page-range texts such as "1-3, 7, 10-" and the page lists they select.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pdf_core/error.hpp"
#include "pdf_core/file_info.hpp"

namespace pdf_core {

struct PageSpan {
  std::uint32_t start = 1;
  std::optional<std::uint32_t> end;  // absent: open, runs to the last page
  bool operator==(const PageSpan&) const = default;
};

// The spans in the order written; an empty (or blank) text gives an empty list, meaning all pages.
Result<std::vector<PageSpan>> parse_page_ranges(std::string_view text);

// Recomputes `selected_pages` from `page_ranges` and `pages`; a text that does not parse leaves it.
void count_selected_pages(FileInfo& info);

// The pages a span list selects in a document of `page_count` pages: ascending, distinct, spans
// clipped to the document (a span starting after the last page selects the last page).
std::vector<std::uint32_t> select_pages(const std::vector<PageSpan>& spans, std::uint32_t page_count);

// The pages a row's `page_ranges` selects within its recorded page count.
Result<std::vector<std::uint32_t>> resolve_selected_pages(const FileInfo& file);

// Split's page numbers: each item's last page (an open item its first), ascending, distinct.
Result<std::vector<std::uint32_t>> parse_split_points(std::string_view text);

// Removes leading and trailing Unicode white space.
std::string_view trim_unicode(std::string_view text);

}  // namespace pdf_core
