#include "pdf_core/page_ranges.hpp"

#include <gtest/gtest.h>

namespace pdf_core {
namespace {

struct ParseCase {
  std::string text;
  std::vector<PageSpan> spans;
  std::string error;  // display text when the parse fails
};

TEST(PageRanges, ParsesTextsAndReportsTheFirstBadItem) {
  const std::vector<ParseCase> cases = {
      {"", {}, ""},
      {"  , ,", {}, ""},
      {" 2 , 5-7 ,9- ", {{2, 2}, {5, 7}, {9, std::nullopt}}, ""},
      {"1,,3,", {{1, 1}, {3, 3}}, ""},
      {"3-3", {{3, 3}}, ""},
      {"+5", {{5, 5}}, ""},
      {"4294967295", {{4294967295u, 4294967295u}}, ""},
      {"3,1,1-2", {{3, 3}, {1, 1}, {1, 2}}, ""},
      // Unicode blanks count as blanks: no-break space, thin space, ideographic space.
      {"\u00A01\u2009-\u30003\u00A0", {{1, 3}}, ""},
      {"7-5", {}, "Invalid page range: end page 5 is before start page 7 in '7-5'"},
      {"0", {}, "Invalid page range: page numbers are 1-based; got 0 in '0'"},
      {"3-0", {}, "Invalid page range: page numbers are 1-based; got 0 in '3-0'"},
      {"-4", {}, "Invalid page range: invalid page number '' in '-4'"},
      {"2-4-6", {}, "Invalid page range: invalid page number '4-6' in '2-4-6'"},
      {"1 2", {}, "Invalid page range: invalid page number '1 2' in '1 2'"},
      {"4294967296", {}, "Invalid page range: invalid page number '4294967296' in '4294967296'"},
      {"x, 0", {}, "Invalid page range: invalid page number 'x' in 'x'"},
      {"+", {}, "Invalid page range: invalid page number '+' in '+'"},
      {"1-2, abc-", {}, "Invalid page range: invalid page number 'abc' in 'abc-'"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    auto result = parse_page_ranges(c.text);
    if (c.error.empty()) {
      ASSERT_TRUE(result.ok()) << result.error().message();
      EXPECT_EQ(*result, c.spans);
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error().kind(), ErrorKind::InvalidPageRange);
      EXPECT_EQ(result.error().message(), c.error);
    }
  }
}

TEST(PageRanges, CountsSelectedPagesClippedToTheDocument) {
  struct Case {
    std::uint32_t pages;
    std::string text;
    std::uint32_t before;
    std::uint32_t expected;
  };
  const std::vector<Case> cases = {
      {10, "", 0, 10},    {10, "  ", 3, 10}, {10, "1-3, 8-", 0, 6}, {10, "9-20", 0, 2},       {10, "12-15", 0, 1},
      {10, "2, 2", 0, 2}, {10, "abc", 4, 4}, {0, "1-3", 9, 1},      {5, "4294967295-", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FileInfo info;
    info.pages = c.pages;
    info.page_ranges = c.text;
    info.selected_pages = c.before;
    count_selected_pages(info);
    EXPECT_EQ(info.selected_pages, c.expected);
  }
}

TEST(PageRanges, CountSaturatesInsteadOfWrapping) {
  FileInfo info;
  info.pages = 4294967295u;
  info.page_ranges = "1-, 1-";
  count_selected_pages(info);
  EXPECT_EQ(info.selected_pages, 4294967295u);
}

TEST(PageRanges, ResolvesAscendingDistinctPages) {
  struct Case {
    std::uint32_t pages;
    std::string text;
    std::vector<std::uint32_t> expected;
  };
  const std::vector<Case> cases = {
      {5, "3,1,1-2", {1, 2, 3}}, {5, "7-9", {5}}, {5, "", {1, 2, 3, 4, 5}}, {5, "4-", {4, 5}}, {0, "1-3", {}},
      {0, "not a range", {}},    {5, " , ,", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FileInfo info;
    info.pages = c.pages;
    info.page_ranges = c.text;
    auto pages = resolve_selected_pages(info);
    ASSERT_TRUE(pages.ok());
    EXPECT_EQ(*pages, c.expected);
  }
  FileInfo bad;
  bad.pages = 5;
  bad.page_ranges = "2-1";
  EXPECT_FALSE(resolve_selected_pages(bad).ok());
}

TEST(PageRanges, SplitPointsTakeEachItemsLastPage) {
  auto points = parse_split_points("5, 2-3, 5, 8-");
  ASSERT_TRUE(points.ok());
  EXPECT_EQ(*points, (std::vector<std::uint32_t>{3, 5, 8}));
  EXPECT_TRUE(parse_split_points("  ")->empty());
  EXPECT_EQ(parse_split_points("4, x").error().message(), "Invalid page range: invalid page number 'x' in 'x'");
}

TEST(PageRanges, TrimsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trim_unicode("\u2003\u00A0a b\u3000\t"), "a b");
  EXPECT_EQ(trim_unicode("\u00E9"), "\u00E9");  // a letter made of continuation bytes stays
  EXPECT_EQ(trim_unicode("\u200A"), "");
}

}  // namespace
}  // namespace pdf_core
