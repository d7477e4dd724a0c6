/*
 * Parses page lists such as "1-3, 7, 9-" into spans and turns spans into page numbers or counts.
 * Parsing knows nothing of the document, so "9-" keeps an empty end and numbers past the last page
 * are accepted; the functions that take a page count clip each span to it. Resolving a selection,
 * counting it and reading split points all go through the same parser, so they accept the same
 * syntax and fail on the same first bad item.
 */
#include "pdf_core/page_ranges.hpp"

#include <algorithm>
#include <limits>
#include <set>
#include <string>

#include "document/text.hpp"

namespace pdf_core {

std::string_view trim_unicode(std::string_view text) {
  std::size_t begin = 0;
  // Works on a copy of the position, so a code point that is not white space stays in the result.
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!is_unicode_white_space(next_code_point(text, next))) break;
    begin = next;
  }
  std::size_t end = text.size();
  // Stopping at begin keeps the length from wrapping; blank text comes out empty.
  while (end > begin) {
    std::size_t start = end;
    if (!is_unicode_white_space(previous_code_point(text, start))) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

namespace {

std::optional<std::uint32_t> parse_number(std::string_view text) {
  // One leading plus is accepted, so "+5" is 5, while "+" alone and "++5" are refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checking after each digit keeps value small enough that the next multiplication cannot wrap
    // 64 bits; 4294967296 is refused at its last digit.
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// The whole item is passed along only so that the message can quote it.
Result<std::uint32_t> page_number(std::string_view number_text, std::string_view item) {
  const auto value = parse_number(number_text);
  if (!value) {
    return PdfCoreError::invalid_page_range("invalid page number '" + std::string(number_text) + "' in '" +
                                            std::string(item) + "'");
  }
  if (*value == 0) {
    return PdfCoreError::invalid_page_range("page numbers are 1-based; got 0 in '" + std::string(item) + "'");
  }
  return *value;
}

Result<PageSpan> parse_item(std::string_view item) {
  // Only the first dash splits. In "1-2-3" the right side is "2-3", which is no number, and "-5"
  // fails on its empty start.
  const std::size_t dash = item.find('-');
  if (dash == std::string_view::npos) {
    auto n = page_number(item, item);
    if (!n) return n.error();
    return PageSpan{*n, *n};
  }
  auto start = page_number(trim_unicode(item.substr(0, dash)), item);
  if (!start) return start.error();
  const std::string_view right = trim_unicode(item.substr(dash + 1));
  // "3-" runs to the last page, which is not known here, so the end stays empty.
  if (right.empty()) return PageSpan{*start, std::nullopt};
  auto end = page_number(right, item);
  if (!end) return end.error();
  if (*end < *start) {
    return PdfCoreError::invalid_page_range("end page " + std::to_string(*end) + " is before start page " +
                                            std::to_string(*start) + " in '" + std::string(item) + "'");
  }
  return PageSpan{*start, *end};
}

// Clipped bounds of a span within a document of `pages` pages.
std::pair<std::uint32_t, std::uint32_t> clip(const PageSpan& span, std::uint32_t pages) {
  const std::uint32_t last = span.end ? std::min(*span.end, pages) : pages;
  // A span that starts past the document collapses onto its last page: "20-30" of 10 pages becomes
  // 10 to 10.
  const std::uint32_t first = std::min(span.start, last);
  return {first, last};
}

}  // namespace

Result<std::vector<PageSpan>> parse_page_ranges(std::string_view text) {
  return guarded([&]() -> Result<std::vector<PageSpan>> {
    std::vector<PageSpan> spans;
    text = trim_unicode(text);
    if (text.empty()) return spans;
    std::size_t pos = 0;
    // The last piece ends at the text's size, which moves pos one past it and ends the loop. After
    // a trailing comma pos equals the size, which substr still accepts.
    while (pos <= text.size()) {
      const std::size_t comma = std::min(text.find(',', pos), text.size());
      const std::string_view piece = trim_unicode(text.substr(pos, comma - pos));
      pos = comma + 1;
      // Empty pieces are skipped, so "1,,3" gives two spans and "," gives none, the same result as
      // blank text.
      if (piece.empty()) continue;
      auto span = parse_item(piece);
      if (!span) return span.error();
      spans.push_back(*span);
    }
    return spans;
  });
}

void count_selected_pages(FileInfo& info) {
  // Never fails: a text that cannot be parsed (or memory that runs out) leaves the count.
  if (trim_unicode(info.page_ranges).empty()) {
    info.selected_pages = info.pages;
    return;
  }
  auto spans = parse_page_ranges(info.page_ranges);
  if (!spans) return;
  std::uint64_t total = 0;
  for (const PageSpan& span : *spans) {
    const auto [first, last] = clip(span, info.pages);
    // Both bounds count: "2-5" of 4 pages clips to 2 to 4 and adds 3. The sum is 64-bit because
    // many spans together can exceed 32 bits.
    total += std::uint64_t{last} - first + 1;
  }
  info.selected_pages =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(total, std::numeric_limits<std::uint32_t>::max()));
}

std::vector<std::uint32_t> select_pages(const std::vector<PageSpan>& spans, std::uint32_t page_count) {
  if (page_count == 0) return {};
  // No spans means every page here, so a caller that wants an empty selection must not get this
  // far.
  if (spans.empty()) {
    std::vector<std::uint32_t> all(page_count);
    for (std::uint32_t i = 0; i < page_count; ++i) all[i] = i + 1;
    return all;
  }
  // A bitmap over the document's pages keeps this linear in the page count, whatever the spans.
  std::vector<bool> chosen(std::size_t{page_count} + 1, false);
  for (const PageSpan& span : spans) {
    const auto [first, last] = clip(span, page_count);
    // Page 0 is never marked, even for a span that starts at 0. The 64-bit counter lets the loop
    // end when last is the largest 32-bit value.
    for (std::uint64_t p = std::max<std::uint32_t>(first, 1); p <= last; ++p) chosen[p] = true;
  }
  // Reading the bitmap in order gives ascending pages without duplicates, so "5,1-2,2" yields 1,
  // 2, 5.
  std::vector<std::uint32_t> pages;
  for (std::uint32_t p = 1; p <= page_count; ++p) {
    if (chosen[p]) pages.push_back(p);
  }
  return pages;
}

Result<std::vector<std::uint32_t>> resolve_selected_pages(const FileInfo& file) {
  return guarded([&]() -> Result<std::vector<std::uint32_t>> {
    // Returns before parsing, so a malformed text is not reported for a file without pages.
    if (file.pages == 0) return std::vector<std::uint32_t>{};
    auto spans = parse_page_ranges(file.page_ranges);
    if (!spans) return spans.error();
    // Only a blank text means all pages; one of commas alone lists none.
    if (spans->empty() && !trim_unicode(file.page_ranges).empty()) return std::vector<std::uint32_t>{};
    return select_pages(*spans, file.pages);
  });
}

Result<std::vector<std::uint32_t>> parse_split_points(std::string_view text) {
  return guarded([&]() -> Result<std::vector<std::uint32_t>> {
    auto spans = parse_page_ranges(text);
    if (!spans) return spans.error();
    std::vector<std::uint32_t> points;
    points.reserve(spans->size());
    // A closed span splits at its end and an open one at its start: "3,5-8,10-" gives 3, 8, 10.
    for (const PageSpan& span : *spans) points.push_back(span.end ? *span.end : span.start);
    // unique drops only neighbouring duplicates, so the sort must come first.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
  });
}

}  // namespace pdf_core
