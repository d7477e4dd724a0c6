/*
 * Lays out the generated text pages of a merge and writes the table of contents shown on them.
 * toc_text makes one line per entry, already cut to the width of the page; build_toc_page splits
 * that text into lines and passes them in page-sized chunks to build_text_page, which creates the
 * PDF objects. toc_page_count gives the number of pages without building them, so its splitting
 * and rounding must stay in step with build_toc_page.
 */
#include <algorithm>

#include "document/text.hpp"
#include "operations/merge/generated_text.hpp"
#include "operations/merge/toc_page.hpp"

namespace pdf_core {

namespace {

// "a\n\nb" gives three lines, the middle one empty; "a\n" gives one, and an empty text none.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The page's lines start at x = 72 and keep as far from the right edge: 451 of A4's 595 points,
// in Helvetica 12.
constexpr std::uint32_t line_room = 451 * 1000 / 12;

// The label as it fits before `tail` on one line: whole when it does, else cut after as many
// characters as leave room for an ellipsis (blanks before the ellipsis go too).
std::string fitted_label(const std::string& label, std::string_view tail) {
  const std::string_view ellipsis = "\xE2\x80\xA6";
  const std::uint32_t tail_width = helvetica_width(tail);
  if (helvetica_width(label) + tail_width <= line_room) return label;
  // The inner min keeps the unsigned subtraction from wrapping when the tail and the ellipsis
  // alone overfill the line; the room is then 0.
  const std::uint32_t room = line_room - std::min(line_room, tail_width + helvetica_width(ellipsis));
  std::size_t cut = 0;
  std::uint32_t width = 0;
  for (std::size_t pos = 0; pos < label.size();) {
    const std::size_t start = pos;
    // Advances by whole code points, so the cut cannot fall inside a UTF-8 sequence.
    next_code_point(label, pos);
    width += helvetica_width(std::string_view(label).substr(start, pos - start));
    if (width > room) break;
    cut = pos;
  }
  std::string fitted = label.substr(0, cut);
  while (!fitted.empty() && (fitted.back() == ' ' || fitted.back() == '\t')) fitted.pop_back();
  return fitted + std::string(ellipsis);
}

std::string text_page_content(const std::vector<std::string>& lines) {
  std::string content = "BT\n/F1 12 Tf\n72 720 Td\n";
  if (lines.empty()) append_show_text(content, " ");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Td moves relative to the start of the current line: the second line sits at 704 and the 41st
    // at 720 - 40 * 16 = 80.
    if (i > 0) content += "0 -16 Td\n";
    append_show_text(content, lines[i]);
  }
  content += "ET\n";
  return content;
}

}  // namespace

ObjectRef build_text_page(std::uint32_t& next_number, PdfDocument::ObjectMap& objects,
                          const std::vector<std::string>& lines) {
  // Takes four numbers in a row: from 10, the font is 10, the resources 11, the content 12 and the
  // page 13, and next_number becomes 14. insert_or_assign overwrites an object already stored
  // under one of them, so next_number must lie above the numbers in use. No Parent entry is set
  // here.
  const ObjectRef font{next_number, 0}, resources{next_number + 1, 0}, content{next_number + 2, 0},
      page{next_number + 3, 0};
  next_number += 4;
  objects.insert_or_assign(font, helvetica_font());
  objects.insert_or_assign(resources, PdfDictionary{{"Font", PdfDictionary{{"F1", font}}}});
  objects.insert_or_assign(content, content_stream(text_page_content(lines)));
  objects.insert_or_assign(
      page, PdfDictionary{{"Type", PdfObject::name("Page")},
                          {"Contents", content},
                          {"Resources", resources},
                          {"MediaBox", PdfArray{PdfObject::integer(0), PdfObject::integer(0), PdfObject::integer(595),
                                                PdfObject::integer(842)}}});
  return page;
}

std::vector<ObjectRef> build_toc_page(std::uint32_t& next_number, PdfDocument::ObjectMap& objects,
                                      std::string_view text) {
  const std::vector<std::string> lines = split_lines(text);
  std::vector<ObjectRef> pages;
  std::size_t begin = 0;
  // The body runs once even without lines, which gives the blank page for an empty text. 100 lines
  // give pages of 41, 41 and 18.
  do {
    const std::size_t end = std::min(lines.size(), begin + text_page_lines);
    const std::vector<std::string> chunk(lines.begin() + static_cast<std::ptrdiff_t>(begin),
                                         lines.begin() + static_cast<std::ptrdiff_t>(end));
    pages.push_back(build_text_page(next_number, objects, chunk));
    begin = end;
  } while (begin < lines.size());
  return pages;
}

std::uint32_t toc_page_count(std::string_view text) {
  const std::size_t lines = split_lines(text).size();
  // Rounds up: 82 lines give 122 / 41 = 2 pages, 83 give 123 / 41 = 3. No lines would give 0,
  // which is raised to 1.
  return static_cast<std::uint32_t>(std::max<std::size_t>((lines + text_page_lines - 1) / text_page_lines, 1));
}

std::string toc_text(const std::vector<TocEntry>& entries, TocPolicy policy) {
  // Each entry adds its line feed in front, so the first one leaves the empty line under the
  // heading. With entries present the text has two lines more than entries: 39 fill one page.
  // Titles and page numbers do not change that count.
  std::string text = "Table of Contents\n";
  for (const TocEntry& entry : entries) {
    const bool titled = policy == TocPolicy::FromDocumentTitles && entry.title && !entry.title->empty();
    text += '\n';
    // One entry, one line: a line break inside a title or a file name becomes a space.
    const std::string& label = titled ? *entry.title : entry.name;
    std::string line;
    for (std::size_t i = 0; i < label.size(); ++i) {
      // The carriage return of a CR LF pair is dropped, so the pair becomes one space instead of
      // two.
      if (label[i] == '\r' && i + 1 < label.size() && label[i + 1] == '\n') continue;
      line += label[i] == '\n' || label[i] == '\r' ? ' ' : label[i];
    }
    // The page number stays on the page: a label too long for the line gives way.
    const std::string tail = " \xE2\x80\x94 page " + std::to_string(entry.first_page);
    text += fitted_label(line, tail) + tail;
  }
  return text;
}

}  // namespace pdf_core
