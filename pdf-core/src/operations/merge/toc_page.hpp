#pragma once
// The generated pages of a merge: the table of contents in front of the merged pages, and the
// blank pages after inputs of an odd page count.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf_core/model.hpp"
#include "pdf_core/options.hpp"

namespace pdf_core {

// One merge input as the table of contents and the bookmarks see it.
struct TocEntry {
  std::string name;                  // the input's file name
  std::optional<std::string> title;  // its document Title, when it has one
  std::uint32_t first_page = 0;      // 1-based output page of its first page
  bool operator==(const TocEntry&) const = default;
};

// Lines on one generated page: baselines from 720 down in steps of 16, none below 72.
inline constexpr std::size_t text_page_lines = 41;

// Adds one A4 page showing the lines in Helvetica 12 from (72, 720) down, with its font, its
// resources and its content, numbered from `next_number` on (which it advances). No lines give a
// blank page. Returns the page.
ObjectRef build_text_page(std::uint32_t& next_number, PdfDocument::ObjectMap& objects,
                          const std::vector<std::string>& lines);

// The text's lines (split at line feeds; a carriage return before one is dropped; a final line
// feed ends the last line) on as many pages as they need; an empty text gives one blank page.
std::vector<ObjectRef> build_toc_page(std::uint32_t& next_number, PdfDocument::ObjectMap& objects,
                                      std::string_view text);

// The pages `build_toc_page` makes of the text.
std::uint32_t toc_page_count(std::string_view text);

// "Table of Contents", an empty line, then one line "{} — page {}" per entry: its file name, or
// with FromDocumentTitles its title when that is not empty, line breaks in it turned to spaces,
// cut short with an ellipsis where the whole line would run into the page's right margin.
std::string toc_text(const std::vector<TocEntry>& entries, TocPolicy policy);

}  // namespace pdf_core
