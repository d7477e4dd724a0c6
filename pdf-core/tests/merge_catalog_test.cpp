// What Merge carries of the first input's catalog: nothing that describes pages the merged file
// does not hold, or holds elsewhere.

#include <gtest/gtest.h>

#include "catalog_fixtures.hpp"
#include "fixtures.hpp"
#include "merge_fixtures.hpp"
#include "pdf_core/merge.hpp"
#include "pdf_core/reader.hpp"

namespace pdf_core {
namespace {

using fixtures::OutlineNode;

class MergeCatalog : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::write_file(dir / "manual.pdf", fixtures::manual_pdf());
    fixtures::write_file(dir / "plain.pdf", fixtures::make_pdf({.pages = 2, .label = "Plain"}));
  }
  // Merges into out.pdf, which must pass qpdf --check, and loads it.
  PdfDocument run(std::vector<FileInfo> inputs, BookmarksPolicy bookmarks, TocPolicy toc = TocPolicy::DontGenerate) {
    EXPECT_GT(fixtures::merge_checked({.inputs = std::move(inputs), .toc = toc, .bookmarks = bookmarks}, out()), 0u);
    return fixtures::load(out());
  }
  FileInfo in(const std::string& name, const std::string& ranges = "") {
    return fixtures::merge_input(dir / name, ranges);
  }
  fs::path out() const { return dir / "out.pdf"; }
  fixtures::TempDir dir;
};

// The manual's outline with the pages of the merged file its items lead to.
std::vector<OutlineNode> manual_outline(int front, int preface, int contents, int chapter1, int section11,
                                        int chapter2, int section21) {
  return {{"Front", front, {{"Preface", preface, {}}, {"Contents", contents, {}}}},
          {"Chapter 1", chapter1, {{"Section 1.1", section11, {}}}},
          {"Chapter 2", chapter2, {{"Section 2.1", section21, {}}}}};
}

// A range of a manual under Retain: the outline keeps every item in its place, and those whose
// page was left out lead nowhere instead of to a null page; names, links and page labels follow.
TEST_F(MergeCatalog, RetainOfARangeLeadsOnlyToPagesTheMergedFileHolds) {
  struct Case {
    std::string ranges;
    std::vector<std::string> texts;
    std::vector<OutlineNode> outline;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"",
       {"Manual 1", "Manual 2", "Manual 3", "Manual 4", "Manual 5", "Manual 6", "Plain 1", "Plain 2"},
       manual_outline(1, 2, 3, 4, 5, 6, 6),
       {"appendix", "contents", "chapter1", "section11"}},
      {"1,4", {"Manual 1", "Manual 4", "Plain 1", "Plain 2"}, manual_outline(1, 0, 0, 2, 0, 0, 0), {"chapter1"}},
      {"5-6",
       {"Manual 5", "Manual 6", "Plain 1", "Plain 2"},
       manual_outline(0, 0, 0, 0, 1, 2, 2),
       {"appendix", "section11"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ranges);
    const PdfDocument merged = run({in("manual.pdf", c.ranges), in("plain.pdf")}, BookmarksPolicy::Retain);
    EXPECT_EQ(fixtures::page_texts(out()), c.texts);
    EXPECT_EQ(fixtures::outline_tree(out()), c.outline);
    EXPECT_EQ(fixtures::destinations_off_the_pages(out()), std::vector<std::string>());
    EXPECT_EQ(fixtures::destination_names(out()), c.names);
    EXPECT_FALSE(merged.catalog()->has("PageLabels"));
    EXPECT_EQ(merged.catalog()->get_name("PageMode"), "UseOutlines");
  }
  // The links of page 1 lead to page 6 and, by name, to page 4: without those pages they lead nowhere.
  run({in("manual.pdf", "1")}, BookmarksPolicy::Retain);
  const PdfDocument alone = fixtures::load(out());
  const PdfObject* annots = alone.resolve(fixtures::page_dict(alone, 0).get("Annots"));
  ASSERT_TRUE(annots && annots->is_array());
  ASSERT_EQ(annots->as_array()->size(), 2u);
  for (const PdfObject& link : *annots->as_array()) {
    const PdfDictionary& dict = fixtures::dict_at(alone, link);
    EXPECT_EQ(dict.get_name("Subtype"), "Link");
    EXPECT_FALSE(dict.has("Dest") || dict.has("A"));
  }
}

// Only the first input's catalog is carried, with its named destinations: the links of every
// later input lead where that input's own names said, not to a name of the first or to nothing.
TEST_F(MergeCatalog, LinksByNameOfLaterInputsLeadToTheirOwnPages) {
  struct Case {
    std::vector<FileInfo> inputs;
    int page;                  // the output page of the last manual's page 1, with its two links:
    std::vector<int> targets;  // to its page 6 (explicit), and by the name (chapter1) to its page 4
  };
  const std::vector<Case> cases = {
      {{in("plain.pdf"), in("manual.pdf")}, 3, {8, 6}},
      {{in("manual.pdf"), in("manual.pdf")}, 7, {12, 10}},
      // Its page 6 left out: that link leads nowhere.
      {{in("manual.pdf", "4"), in("plain.pdf"), in("manual.pdf", "1,3-4")}, 4, {0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    for (const BookmarksPolicy policy : {BookmarksPolicy::Retain, BookmarksPolicy::Discard}) {
      run(c.inputs, policy);
      EXPECT_EQ(fixtures::link_targets(out(), c.page), c.targets);
      EXPECT_EQ(fixtures::destinations_off_the_pages(out()), std::vector<std::string>());
    }
  }
}

// A later input's links by names that it does not define lead nowhere, not to the first input's
// pages of those names, which the merged file keeps.
TEST_F(MergeCatalog, NamesALaterInputDoesNotDefineLeadNowhere) {
  fixtures::PdfBuilder pdf;
  const int catalog = pdf.reserve(), tree = pdf.reserve(), page = pdf.reserve();
  const auto r = [](int n) { return std::to_string(n) + " 0 R"; };
  const int content = pdf.add_stream("", fixtures::page_content("Stray", 1));
  pdf.set(page, "<< /Type /Page /Parent " + r(tree) + " /MediaBox [0 0 612 792] /Contents " + r(content) +
                    " /Annots [<< /Type /Annot /Subtype /Link /Rect [20 20 120 60] /Dest (chapter1) >> << /Type "
                    "/Annot /Subtype /Link /Rect [20 80 120 120] /A << /S /GoTo /D /contents >> >>] >>");
  pdf.set(tree, "<< /Type /Pages /Kids [" + r(page) + "] /Count 1 >>");
  pdf.set(catalog, "<< /Type /Catalog /Pages " + r(tree) + " >>");
  fixtures::write_file(dir / "stray.pdf", pdf.build(catalog));
  for (const BookmarksPolicy policy : {BookmarksPolicy::Retain, BookmarksPolicy::Discard}) {
    run({in("manual.pdf"), in("stray.pdf")}, policy);
    EXPECT_EQ(fixtures::link_targets(out(), 7), (std::vector<int>{0, 0}));
    EXPECT_EQ(fixtures::link_targets(out(), 1), (std::vector<int>{6, 4}));
    EXPECT_EQ(fixtures::destinations_off_the_pages(out()), std::vector<std::string>());
  }
}

// The page to open at goes with that page; a page the merged file holds is still opened at.
TEST_F(MergeCatalog, OpenActionGoesWhenItsPageIsLeftOut) {
  for (const fixtures::OpenAt open_at : {fixtures::OpenAt::Array, fixtures::OpenAt::Action}) {
    fixtures::write_file(dir / "opening.pdf", fixtures::manual_pdf(open_at, 5));
    for (const auto& [ranges, page] :
         std::vector<std::pair<std::string, std::size_t>>{{"", 5}, {"4-6", 2}, {"1-4", 0}}) {
      SCOPED_TRACE(ranges);
      const PdfDocument merged = run({in("plain.pdf"), in("opening.pdf", ranges)}, BookmarksPolicy::Discard);
      // The first input's catalog leads: a later input's opening is not the merged file's.
      EXPECT_FALSE(merged.catalog()->has("OpenAction"));
      const PdfDocument first = run({in("opening.pdf", ranges), in("plain.pdf")}, BookmarksPolicy::Discard);
      const PdfObject* open = first.resolve(first.catalog()->get("OpenAction"));
      EXPECT_EQ(open != nullptr, page != 0);
      if (!open) continue;
      const PdfObject* destination = open->is_dictionary() ? open->as_dictionary()->get("D") : open;
      ASSERT_TRUE(destination && destination->is_array());
      EXPECT_EQ(destination->as_array()->front(), PdfObject(first.page_refs().at(page - 1)));
      EXPECT_EQ(fixtures::destinations_off_the_pages(out()), std::vector<std::string>());
    }
  }
}

// A merged file opens with the outline pane only when it has an outline to show.
TEST_F(MergeCatalog, OutlinePaneOpensOnlyOverAnOutline) {
  for (const auto& [policy, outline] :
       std::vector<std::pair<BookmarksPolicy, bool>>{{BookmarksPolicy::Retain, true},
                                                     {BookmarksPolicy::Discard, false},
                                                     {BookmarksPolicy::OneEntry, true},
                                                     {BookmarksPolicy::RetainOneEntry, true}}) {
    SCOPED_TRACE(static_cast<int>(policy));
    const PdfDocument merged = run({in("manual.pdf"), in("plain.pdf")}, policy);
    EXPECT_EQ(merged.catalog()->has("Outlines"), outline);
    EXPECT_EQ(merged.catalog()->get_name("PageMode"),
              outline ? std::optional<std::string_view>("UseOutlines") : std::nullopt);
  }
}

// Page labels would number the table of contents by the first input's scheme and every later
// input by it too: the merged file has none, with or without a table of contents.
TEST_F(MergeCatalog, PageLabelsGo) {
  for (const TocPolicy toc : {TocPolicy::DontGenerate, TocPolicy::FromFileNames}) {
    const PdfDocument merged = run({in("manual.pdf", "2-5"), in("manual.pdf")}, BookmarksPolicy::Retain, toc);
    EXPECT_FALSE(merged.catalog()->has("PageLabels"));
    const std::string labels =
        fixtures::run_command("qpdf --json --json-key=pagelabels " + fixtures::shell_quote(out().string()));
    EXPECT_NE(labels.find("\"pagelabels\": []"), std::string::npos) << labels;
    EXPECT_EQ(fixtures::destinations_off_the_pages(out()), std::vector<std::string>());
  }
}

}  // namespace
}  // namespace pdf_core
