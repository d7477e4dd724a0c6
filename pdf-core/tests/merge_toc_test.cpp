/*
 * Checks the table of contents on three levels: as pages of a real merged file, as plain text from
 * toc_text, and as PDF objects from build_toc_page. The merged-file tests write inputs, merge them
 * and compare the extracted lines with the pages where the inputs really start. That comparison
 * matters because the table's own length shifts the page numbers it prints. The layout limit
 * behind many of the numbers is 41 lines to a page, two of which go to the heading and the empty
 * line below it.
 */
#include "operations/merge/toc_page.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "catalog_fixtures.hpp"
#include "fixtures.hpp"
#include "merge_fixtures.hpp"
#include "operations/merge/generated_text.hpp"
#include "pdf_core/merge.hpp"

namespace pdf_core {
namespace {

// The non-empty lines of a page text.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

class MergeToc : public ::testing::Test {
 protected:
  // Repeated calls in one test write the same out.pdf, so the returned texts, or the file itself,
  // describe the latest merge.
  std::vector<std::string> merge(std::vector<FileInfo> inputs, TocPolicy toc, bool blank = false) {
    fixtures::merge_checked({.inputs = std::move(inputs), .add_blank_odd = blank, .toc = toc}, dir / "out.pdf");
    return fixtures::page_texts(dir / "out.pdf");
  }
  FileInfo write(const std::string& name, int pages, const std::string& label, const std::string& title = "") {
    fixtures::write_file(dir / name, fixtures::make_pdf({.pages = pages, .label = label, .title = title}));
    return fixtures::merge_input(dir / name);
  }
  fixtures::TempDir dir;
};

TEST_F(MergeToc, ListsEveryInputWithTheOutputPageItStartsOn) {
  const FileInfo a = write("a.pdf", 3, "Alpha", "Minutes");
  const FileInfo b = write("b.pdf", 2, "Beta");
  struct Case {
    TocPolicy policy;
    bool blank;
    std::vector<std::string> lines;
  };
  // The table is page 1, so a.pdf takes pages 2 to 4 and b.pdf starts on 5. With blanks, page 5 is
  // empty and b.pdf moves to 6; the single contents page gets no blank after it. b.pdf has no
  // title and falls back to its file name.
  const std::vector<Case> cases = {
      {TocPolicy::FromFileNames, false, {"Table of Contents", "a.pdf — page 2", "b.pdf — page 5"}},
      {TocPolicy::FromDocumentTitles, false, {"Table of Contents", "Minutes — page 2", "b.pdf — page 5"}},
      {TocPolicy::FromFileNames, true, {"Table of Contents", "a.pdf — page 2", "b.pdf — page 6"}},
  };
  for (const Case& c : cases) {
    const auto texts = merge({a, b}, c.policy, c.blank);
    ASSERT_EQ(texts.size(), c.blank ? 7u : 6u);
    EXPECT_EQ(lines_of(texts[0]), c.lines);
    EXPECT_EQ(texts[1], "Alpha 1");
    // texts counts from 0, so output page 5 is index 4 and page 6 is index 5.
    EXPECT_EQ(texts[c.blank ? 5 : 4], "Beta 1");
  }
  EXPECT_EQ(merge({a, b}, TocPolicy::DontGenerate)[0], "Alpha 1");
}

TEST_F(MergeToc, ALongTableContinuesOnMorePages) {
  std::vector<FileInfo> inputs;
  for (int k = 1; k <= 60; ++k)
    inputs.push_back(write("input" + std::to_string(k) + ".pdf", 1, "Input" + std::to_string(k)));
  for (bool blank : {false, true}) {
    const auto texts = merge(inputs, TocPolicy::FromFileNames, blank);
    // 62 lines: 41 on the first page, 21 on the second; the inputs start on page 3.
    ASSERT_EQ(texts.size(), blank ? 2u + 119u : 2u + 60u);
    const auto first = lines_of(texts[0]), second = lines_of(texts[1]);
    ASSERT_EQ(first.size(), 40u);  // the empty second line does not show
    ASSERT_EQ(second.size(), 21u);
    // Drops the heading so that entry k sits at index k - 1 across both pages.
    std::vector<std::string> entries(first.begin() + 1, first.end());
    entries.insert(entries.end(), second.begin(), second.end());
    for (int k = 1; k <= 60; ++k) {
      // With blanks each input takes two pages: input 1 is on page 3, input 2 on 5 and input 60 on
      // 121. Without them input 60 is on 62.
      const std::size_t page = blank ? 3 + 2 * (k - 1) : 2 + k;
      EXPECT_EQ(entries[static_cast<std::size_t>(k - 1)],
                "input" + std::to_string(k) + ".pdf — page " + std::to_string(page));
      EXPECT_EQ(texts[page - 1], "Input" + std::to_string(k) + " 1");
    }
  }
}

// Titles holding line breaks: each entry stays one line, so 39 entries and the two heading lines
// fill exactly one page and every entry names the page its input starts on.
TEST_F(MergeToc, LineBreaksInTitlesKeepOneLinePerEntry) {
  std::vector<FileInfo> inputs;
  for (int k = 1; k <= 39; ++k) {
    // Both "\n" and "\r\n" must become one space, so the first title reads "Title Sub 1".
    inputs.push_back(write("input" + std::to_string(k) + ".pdf", 1, "Input" + std::to_string(k),
                           "Title\nSub\r\n" + std::to_string(k)));
  }
  const auto texts = merge(inputs, TocPolicy::FromDocumentTitles);
  ASSERT_EQ(texts.size(), 1u + 39u);
  const auto lines = lines_of(texts[0]);
  // 41 lines fit, but the empty one below the heading is filtered out, which leaves 40.
  ASSERT_EQ(lines.size(), 40u);
  for (int k = 1; k <= 39; ++k) {
    EXPECT_EQ(lines[static_cast<std::size_t>(k)],
              "Title Sub " + std::to_string(k) + " — page " + std::to_string(k + 1));
    EXPECT_EQ(texts[static_cast<std::size_t>(k)], "Input" + std::to_string(k) + " 1");
  }
}

// A line too long for the page gives way before its page number: the label is cut, an ellipsis
// marks the cut, and the page number ends the line within the page's right margin.
TEST_F(MergeToc, ALineTooLongForThePageKeepsItsPageNumberOnThePage) {
  const std::string title =
      "Overview of the Technology Acceptance Model: Origins, Developments and Future Directions in "
      "Information Systems Research";
  ASSERT_EQ(title.size(), 120u);
  // The long file name is used as the label because this input has no title. Its non-ASCII letter
  // lies in the part that is cut off.
  const std::string long_name = "Report " + std::string(90, 'm') + " \xC3\x89tude.pdf";
  const FileInfo a = write("a.pdf", 1, "Alpha", title);
  const FileInfo b = write("b.pdf", 1, "Beta", "Short title");
  const FileInfo c = write(long_name, 1, "Gamma");
  const auto texts = merge({a, b, c}, TocPolicy::FromDocumentTitles);
  ASSERT_EQ(texts.size(), 4u);
  const auto lines = lines_of(texts[0]);
  ASSERT_EQ(lines.size(), 4u);
  const std::string ellipsis = "\xE2\x80\xA6";
  const std::string title_tail = ellipsis + " \xE2\x80\x94 page 2";
  // Sizes are unsigned, so a line shorter than the tail would make the subtraction below wrap
  // round.
  ASSERT_GT(lines[1].size(), title_tail.size());
  EXPECT_EQ(lines[1].substr(lines[1].size() - title_tail.size()), title_tail);
  // What is left of the title is its beginning, with no blank before the ellipsis.
  const std::string kept = lines[1].substr(0, lines[1].size() - title_tail.size());
  // Rules out a cut that leaves a valid but needlessly short beginning of the title.
  EXPECT_GT(kept.size(), 60u);
  EXPECT_EQ(title.substr(0, kept.size()), kept);
  EXPECT_NE(kept.back(), ' ');
  EXPECT_EQ(lines[2], "Short title \xE2\x80\x94 page 3");
  EXPECT_EQ(lines[3].substr(0, 20), "Report " + std::string(13, 'm'));
  // title_tail lends its length alone here, which works since "page 2" and "page 4" are equally
  // long.
  EXPECT_EQ(lines[3].substr(lines[3].size() - title_tail.size()), ellipsis + " \xE2\x80\x94 page 4");
  // Every word within the page, none beyond the 72-point margin on the right; the page numbers show.
  std::vector<std::string> numbers;
  for (const fixtures::WordBox& word : fixtures::page_words(dir / "out.pdf", 1)) {
    // The right limit is 595 - 72 = 523 points, with half a point allowed for rounding in the
    // extracted boxes.
    EXPECT_LE(word.x_max, 595.0 - 72 + 0.5) << word.text;
    EXPECT_GE(word.x_min, 72.0 - 0.5) << word.text;
    // The titles and names have no word made of digits alone, so such words are the page numbers.
    if (word.text.find_first_not_of("0123456789") == std::string::npos) numbers.push_back(word.text);
  }
  EXPECT_EQ(numbers, (std::vector<std::string>{"2", "3", "4"}));
}

TEST_F(MergeToc, NamesAreDrawnInWinAnsiWithEscapes) {
  // Parentheses and the backslash are special in PDF strings and must read back unescaped. The
  // euro sign exists in WinAnsi, while the Greek letter becomes a question mark.
  const FileInfo odd = write("a(1)\\b \xC3\xA9\xE2\x82\xAC\xCE\xA9.pdf", 1, "Odd");
  EXPECT_EQ(lines_of(merge({odd}, TocPolicy::FromFileNames)[0]),
            (std::vector<std::string>{"Table of Contents", "a(1)\\b \xC3\xA9\xE2\x82\xAC?.pdf — page 2"}));
}

TEST(MergeTocText, TitlesAreUsedWhenPresentAndNotEmpty) {
  // A missing or empty title gives way to the file name, but one of two spaces counts as a title
  // and is printed as it is.
  const std::vector<TocEntry> entries = {
      {"a.pdf", "Minutes", 2}, {"b.pdf", std::nullopt, 5}, {"c.pdf", "", 6}, {"d.pdf", "  ", 7}};
  EXPECT_EQ(toc_text(entries, TocPolicy::FromDocumentTitles),
            "Table of Contents\n\nMinutes — page 2\nb.pdf — page 5\nc.pdf — page 6\n   — page 7");
  EXPECT_EQ(toc_text(entries, TocPolicy::FromFileNames),
            "Table of Contents\n\na.pdf — page 2\nb.pdf — page 5\nc.pdf — page 6\nd.pdf — page 7");
  // The heading's two lines and 39 entries fill one page; a 40th entry starts a second.
  const std::vector<TocEntry> fill(39, {"a.pdf", "Two\r\nlines\nhere", 2});
  EXPECT_EQ(toc_page_count(toc_text(fill, TocPolicy::FromDocumentTitles)), 1u);
  // 2 heading lines and 40 entries make 42, one more than a page holds.
  EXPECT_EQ(toc_page_count(toc_text(std::vector<TocEntry>(40, fill[0]), TocPolicy::FromDocumentTitles)), 2u);
  EXPECT_EQ(toc_text({fill[0]}, TocPolicy::FromDocumentTitles), "Table of Contents\n\nTwo lines here — page 2");
  EXPECT_EQ(toc_page_count(""), 1u);
}

TEST(MergeTocPage, BuildsA4PagesInHelveticaWinAnsi) {
  struct Case {
    std::string text;
    std::size_t pages;
    std::string first_content;
  };
  const std::vector<Case> cases = {
      {"", 1, "BT\n/F1 12 Tf\n72 720 Td\n( ) Tj\nET\n"},
      {"One\r\nT(w)o\n", 1, "BT\n/F1 12 Tf\n72 720 Td\n(One) Tj\n0 -16 Td\n(T\\(w\\)o) Tj\nET\n"},
      {std::string(41, '\n'), 1, ""},
      {std::string(42, '\n'), 2, ""},
  };
  for (const Case& c : cases) {
    PdfDocument::ObjectMap objects;
    std::uint32_t next = 7;
    const std::vector<ObjectRef> pages = build_toc_page(next, objects, c.text);
    ASSERT_EQ(pages.size(), c.pages);
    // Each page takes four objects: page, contents, resources and font. Starting from 7, one page
    // leaves next at 11 and two leave it at 15, ready for the caller's next object.
    EXPECT_EQ(next, 7 + 4 * c.pages);
    EXPECT_EQ(objects.size(), 4 * c.pages);
    const PdfDictionary& page = *objects.at(pages[0]).as_dictionary();
    EXPECT_EQ(*page.get("MediaBox"), PdfObject(PdfArray{PdfObject::integer(0), PdfObject::integer(0),
                                                        PdfObject::integer(595), PdfObject::integer(842)}));
    const PdfDictionary& resources = *objects.at(*page.get_reference("Resources")).as_dictionary();
    const PdfDictionary& font =
        *objects.at(*resources.get("Font")->as_dictionary()->get_reference("F1")).as_dictionary();
    EXPECT_EQ(font, helvetica_font());
    EXPECT_EQ(font.get_name("Encoding"), "WinAnsiEncoding");
    // The rows made of line breaks alone give no expected content and check just the page and
    // object counts.
    if (!c.first_content.empty()) {
      EXPECT_EQ(objects.at(*page.get_reference("Contents")).as_stream()->data(), c.first_content);
    }
  }
}

}  // namespace
}  // namespace pdf_core
