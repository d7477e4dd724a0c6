/*
 * Merges small PDFs under each bookmarks policy and compares the outline of the result, as a tree
 * of titles and page numbers, with the expected one. The fixture writes three inputs, two of them
 * with outlines; run merges a choice of files into out.pdf, and outline_of reads that file back
 * through children and target_page. Expected page numbers come from adding up the pages that stand
 * before an input, including a table of contents or blank pages. The last test works on a document
 * in memory and checks the links and counts that attach_outline writes.
 */
#include "operations/merge/bookmarks.hpp"

#include <gtest/gtest.h>

#include "damaged_fixtures.hpp"
#include "fixtures.hpp"
#include "merge_fixtures.hpp"
#include "operations/merge/text_string.hpp"
#include "pdf_core/merge.hpp"
#include "pdf_core/reader.hpp"

namespace pdf_core {
namespace {

// An outline node as a reader sees it: title, 1-based target page, children.
struct Node {
  std::string title;
  // Stays 0 for an item that leads to no page target_page can follow.
  std::size_t page = 0;
  std::vector<Node> children;
  // Compares whole subtrees, since comparing the child vectors calls this operator again for each
  // child.
  bool operator==(const Node&) const = default;
};

// Lets GoogleTest print readable trees when a comparison fails: a node with one child shows as
// {Part one p1 {Chapter 1 p2}}.
std::ostream& operator<<(std::ostream& os, const Node& node) {
  os << "{" << node.title << " p" << node.page;
  for (const Node& child : node.children) os << " " << child;
  return os << "}";
}

// Returns the 1-based page an item leads to, or 0. A direct destination is taken first and the
// action's D entry only without one. The destination array must have at least one element, since
// its first is read unconditionally.
std::size_t target_page(const PdfDocument& document, const PdfDictionary& item) {
  const PdfObject* dest = item.get("Dest");
  if (!dest && item.has("A")) dest = fixtures::dict_at(document, *item.get("A")).get("D");
  const PdfObject* target = dest ? document.resolve(*dest) : nullptr;
  if (!target || !target->as_array()) return 0;  // named or missing: not followed here
  const PdfObject& page = target->as_array()->front();
  const auto pages = document.page_refs();
  const auto it = std::find(pages.begin(), pages.end(), page.as_reference().value_or(ObjectRef{}));
  // The offset in the page list is zero-based, so a match at offset 2 is page 3; a target outside
  // the page tree gives 0, the same as no destination.
  return it == pages.end() ? 0 : static_cast<std::size_t>(it - pages.begin()) + 1;
}

// Walks one level through First and then the Next links, going down into each item before moving
// on to its sibling. It does not remember the items it has visited, so it must only be given an
// outline whose links come to an end.
std::vector<Node> children(const PdfDocument& document, const PdfDictionary& parent) {
  std::vector<Node> nodes;
  const PdfObject* next = parent.get("First");
  while (next && next->is_reference()) {
    const PdfDictionary& item = fixtures::dict_at(document, *next);
    const PdfObject* title = item.get("Title");
    // A missing title reads as an empty string, which keeps the item in the tree instead of
    // dropping it. A title that is present must resolve to a string object.
    nodes.push_back({title ? decode_text_string(*document.resolve(*title)->as_string()) : "",
                     target_page(document, item), children(document, item)});
    next = item.get("Next");
  }
  return nodes;
}

// The merged file's outline; nothing when the catalog has no Outlines.
std::optional<std::vector<Node>> outline_of(const fs::path& path) {
  const PdfDocument document = fixtures::load(path);
  const PdfObject* outlines = document.catalog()->get("Outlines");
  // No outline and an outline without items stay distinct: the first is nullopt, the second an
  // empty vector, so tests can demand that the entry itself is absent.
  if (!outlines) return std::nullopt;
  return children(document, fixtures::dict_at(document, *outlines));
}

class MergeBookmarks : public ::testing::Test {
 protected:
  // The page counts 4, 3 and 2 are the basis of the page numbers expected below. The UTF-16BE
  // title is built with an explicit length of 8 because it contains zero bytes, at which a plain C
  // string would end.
  void SetUp() override {
    // Nested items, a title without any characters outside ASCII, one in UTF-16BE and one in
    // PDFDocEncoding (0x84 is the em dash there).
    fixtures::write_file(
        dir / "nested.pdf",
        fixtures::make_pdf({.pages = 4,
                            .label = "Nested",
                            .outlines = {{"Part one", 1, {{"Chapter 1", 2, {{"Section 1.1", 3, {}}}}}},
                                         {std::string("\xFE\xFF\x00\xC9\x00t\x00\xE9", 8), 4, {}},
                                         {"Tail \x84 end", 4, {}}}}));
    fixtures::write_file(dir / "plain.pdf", fixtures::make_pdf({.pages = 3, .label = "Plain"}));
    fixtures::write_file(dir / "other.pdf",
                         fixtures::make_pdf({.pages = 2, .label = "Other", .outlines = {{"Other start", 2, {}}}}));
  }

  // Every call writes to the same out.pdf, so a test that opens the file afterwards sees the
  // result of its last run.
  std::optional<std::vector<Node>> run(std::vector<FileInfo> inputs, BookmarksPolicy policy, bool toc = false,
                                       bool blank = false) {
    fixtures::merge_checked({.inputs = std::move(inputs),
                             .add_blank_odd = blank,
                             .toc = toc ? TocPolicy::FromFileNames : TocPolicy::DontGenerate,
                             .bookmarks = policy},
                            dir / "out.pdf");
    return outline_of(dir / "out.pdf");
  }

  FileInfo in(const std::string& name, const std::string& ranges = "") {
    return fixtures::merge_input(dir / name, ranges);
  }
  fixtures::TempDir dir;
};

// "Étè" as UTF-16BE in the fixture reads back as UTF-8.
const std::string decoded_title = "\xC3\x89t\xC3\xA9";

// Under Retain a single outline survives: other.pdf's bookmark is absent from the first result.
// The nested input comes first, so its page numbers do not shift; in the second merge 3 plain
// pages stand in front and page 2 becomes 3 + 2 = 5.
TEST_F(MergeBookmarks, RetainKeepsTheFirstInputOutline) {
  const std::vector<Node> nested = {{"Part one", 1, {{"Chapter 1", 2, {{"Section 1.1", 3, {}}}}}},
                                    {decoded_title, 4, {}},
                                    {"Tail \xE2\x80\x94 end", 4, {}}};
  EXPECT_EQ(run({in("nested.pdf"), in("other.pdf")}, BookmarksPolicy::Retain), nested);
  // The first input without an outline gives way to the next one that has one.
  EXPECT_EQ(run({in("plain.pdf"), in("other.pdf")}, BookmarksPolicy::Retain),
            (std::vector<Node>{{"Other start", 5, {}}}));
  // With no outline in any input, Retain adds no empty one to the catalog.
  EXPECT_EQ(run({in("plain.pdf"), in("plain.pdf")}, BookmarksPolicy::Retain), std::nullopt);
  EXPECT_EQ(run({in("nested.pdf"), in("other.pdf")}, BookmarksPolicy::Discard), std::nullopt);
}

TEST_F(MergeBookmarks, OneEntryPointsAtEachInputsFirstPage) {
  struct Case {
    bool toc;
    bool blank;
    std::vector<std::size_t> pages;
  };
  // The inputs have 3, 4 and 2 pages, so they start at 1, 1 + 3 = 4 and 4 + 4 = 8. A one-page
  // table of contents moves each start by one. With blanks, the 3-page input is filled up to 4,
  // which moves only the later two, to 5 and 9.
  for (const Case& c :
       std::vector<Case>{{false, false, {1, 4, 8}}, {true, false, {2, 5, 9}}, {false, true, {1, 5, 9}}}) {
    const auto outline =
        run({in("plain.pdf"), in("nested.pdf"), in("other.pdf")}, BookmarksPolicy::OneEntry, c.toc, c.blank);
    EXPECT_EQ(outline,
              (std::vector<Node>{
                  {"plain.pdf", c.pages[0], {}}, {"nested.pdf", c.pages[1], {}}, {"other.pdf", c.pages[2], {}}}))
        << c.toc << c.blank;
  }
}

// A table of contents of 45 inputs takes two pages: every entry points two pages later.
TEST_F(MergeBookmarks, EntriesCountEveryPageOfTheTableOfContents) {
  const std::vector<FileInfo> inputs(45, in("other.pdf"));
  std::vector<Node> one_entry, retain_one_entry;
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    // Each input has 2 pages and the first one starts on page 3, after the table of contents, so
    // the last, k = 44, starts at 3 + 88 = 91. Its own bookmark leads to its second page, hence
    // first + 1.
    const std::size_t first = 3 + 2 * k;
    one_entry.push_back({"other.pdf", first, {}});
    retain_one_entry.push_back({"other.pdf", first, {{"Other start", first + 1, {}}}});
  }
  EXPECT_EQ(run(inputs, BookmarksPolicy::OneEntry, true), one_entry);
  EXPECT_EQ(run(inputs, BookmarksPolicy::RetainOneEntry, true), retain_one_entry);
  // Index 2 is the third page of the file. Finding the first input's first page there confirms
  // independently of the bookmarks that the table of contents takes two pages.
  EXPECT_EQ(fixtures::page_texts(dir / "out.pdf").at(2), "Other 1");
}

TEST_F(MergeBookmarks, RetainOneEntryFlattensEachInputsOutlineUnderItsEntry) {
  // Pages 2 and 3 of the nested input are not kept: their bookmarks are skipped, the rest stay
  // in reading order.
  const auto outline =
      run({in("plain.pdf"), in("nested.pdf", "1,4"), in("other.pdf")}, BookmarksPolicy::RetainOneEntry, true);
  // Page 1 is the table of contents and pages 2 to 4 are plain.pdf, so the kept pages 1 and 4 of
  // the nested input land on 5 and 6. plain.pdf has no outline and therefore gets no entry, unlike
  // under OneEntry.
  EXPECT_EQ(outline,
            (std::vector<Node>{
                {"nested.pdf", 5, {{"Part one", 5, {}}, {decoded_title, 6, {}}, {"Tail \xE2\x80\x94 end", 6, {}}}},
                {"other.pdf", 7, {{"Other start", 8, {}}}}}));
  // With all pages kept, every level of the nested outline ends up as a direct child of the file's
  // entry, each parent ahead of its former children.
  const auto all = run({in("nested.pdf")}, BookmarksPolicy::RetainOneEntry);
  EXPECT_EQ(all, (std::vector<Node>{{"nested.pdf",
                                     1,
                                     {{"Part one", 1, {}},
                                      {"Chapter 1", 2, {}},
                                      {"Section 1.1", 3, {}},
                                      {decoded_title, 4, {}},
                                      {"Tail \xE2\x80\x94 end", 4, {}}}}}));
  // When no input contributes an entry, no outline is written at all.
  EXPECT_EQ(run({in("plain.pdf"), in("plain.pdf")}, BookmarksPolicy::RetainOneEntry), std::nullopt);
}

// Outlines as other producers write them: an untyped root, destinations by name or through a
// GoTo action, an item without a title, and an item without any destination.
TEST_F(MergeBookmarks, ReadsOutlinesOfEveryShape) {
  fixtures::PdfBuilder pdf;
  // Numbers are reserved before any body is written because the objects refer to each other in
  // both directions, such as Next and Prev.
  const int catalog = pdf.reserve(), tree = pdf.reserve(), root = pdf.reserve();
  std::vector<int> pages;
  for (int i = 0; i < 3; ++i) pages.push_back(pdf.reserve());
  // Writes an object number as an indirect reference: 7 becomes "7 0 R".
  const auto r = [](int n) { return std::to_string(n) + " 0 R"; };
  const int i1 = pdf.reserve(), i2 = pdf.reserve(), i3 = pdf.reserve(), i4 = pdf.reserve(), i5 = pdf.reserve();
  // A destination given as a name is looked up in the catalog's Dests dictionary, while the string
  // in the next item goes through the name tree under Names. The two items cover both lookups.
  pdf.set(i1, "<< /Title (By name) /Parent " + r(root) + " /Dest /second /Next " + r(i2) + " >>");
  pdf.set(i2, "<< /Title (By tree) /Parent " + r(root) + " /Dest (third) /Prev " + r(i1) + " /Next " + r(i3) + " >>");
  pdf.set(i3, "<< /Title (By action) /Parent " + r(root) + " /A << /S /GoTo /D [" + r(pages[0]) + " /Fit] >> /Prev " +
                  r(i2) + " /Next " + r(i4) + " >>");
  // Without a title, this item is expected to appear as "Bookmark" under RetainOneEntry.
  pdf.set(i4,
          "<< /Parent " + r(root) + " /Dest [" + r(pages[1]) + " /Fit] /Prev " + r(i3) + " /Next " + r(i5) + " >>");
  // With neither Dest nor A this item leads nowhere, so RetainOneEntry leaves it out and Retain
  // keeps it.
  pdf.set(i5, "<< /Title (Heading only) /Parent " + r(root) + " /Prev " + r(i4) + " >>");
  pdf.set(root, "<< /First " + r(i1) + " /Last " + r(i5) + " /Count 5 >>");
  std::string kids;
  for (int i = 0; i < 3; ++i) {
    const int content = pdf.add_stream("", fixtures::page_content("Shape", i + 1));
    pdf.set(pages[static_cast<std::size_t>(i)],
            "<< /Type /Page /Parent " + r(tree) + " /MediaBox [0 0 612 792] /Contents " + r(content) + " >>");
    kids += r(pages[static_cast<std::size_t>(i)]) + " ";
  }
  pdf.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count 3 >>");
  // The name sits one level down, in a child node with Limits, and its value is a dictionary
  // holding the array under D, so a lookup has to descend the tree and unwrap the value.
  const int names = pdf.add(
      "<< /Dests << /Kids [" +
      r(pdf.add("<< /Names [(third) << /D [" + r(pages[2]) + " /Fit] >>] /Limits [(third) (third)] >>")) + "] >> >>");
  pdf.set(catalog, "<< /Type /Catalog /Pages " + r(tree) + " /Outlines " + r(root) + " /Names " + r(names) +
                       " /Dests << /second [" + r(pages[1]) + " /XYZ 0 0 0] >> >>");
  fixtures::write_file(dir / "shapes.pdf", pdf.build(catalog));

  const auto outline = run({in("plain.pdf"), in("shapes.pdf")}, BookmarksPolicy::RetainOneEntry);
  // plain.pdf takes pages 1 to 3, which puts the three shape pages on 4, 5 and 6. The second page
  // is reached both by name and by the untitled item, so 5 occurs twice.
  EXPECT_EQ(
      outline,
      (std::vector<Node>{
          {"shapes.pdf", 4, {{"By name", 5, {}}, {"By tree", 6, {}}, {"By action", 4, {}}, {"Bookmark", 5, {}}}}}));
  // Retain keeps the outline as it is, named destinations and all.
  const auto retained = run({in("shapes.pdf")}, BookmarksPolicy::Retain);
  ASSERT_TRUE(retained);
  // All five items count here, including the heading that leads nowhere.
  EXPECT_EQ(retained->size(), 5u);
  // Only the item with the action is compared by page, since target_page reports 0 for the named
  // destinations that Retain leaves in place.
  EXPECT_EQ((*retained)[2], (Node{"By action", 1, {}}));
}

// An outline that leads back into itself, read through a name tree that loops and a name that
// names itself: each item is read once, in reading order, and those that lead to no page are left
// out. Every other policy takes the file too.
TEST_F(MergeBookmarks, LoopingOutlinesAreReadOnce) {
  fixtures::write_file(dir / "loops.pdf", fixtures::loop_pdf(fixtures::Loop::OutlineLoops));
  // The same file is merged twice, one page each time, so the second copy repeats the three titles
  // with page 2. Each copy's outline must be read afresh: what was visited in the first may not
  // hide items of the second.
  EXPECT_EQ(run({in("loops.pdf"), in("loops.pdf")}, BookmarksPolicy::RetainOneEntry),
            (std::vector<Node>{{"loops.pdf", 1, {{"One", 1, {}}, {"Two", 1, {}}, {"Three", 1, {}}}},
                               {"loops.pdf", 2, {{"One", 2, {}}, {"Two", 2, {}}, {"Three", 2, {}}}}}));
  // Retain keeps the outline as it is, loops and all, so it is not walked here.
  for (const BookmarksPolicy policy :
       {BookmarksPolicy::Retain, BookmarksPolicy::Discard, BookmarksPolicy::OneEntry}) {
    // Two one-page inputs make 2 pages; the merge has to finish and count them although the
    // outline loops.
    EXPECT_EQ(
        fixtures::merge_checked({.inputs = {in("loops.pdf"), in("loops.pdf")}, .bookmarks = policy}, dir / "out.pdf"),
        2u);
  }
}

// The document holds just what attach_outline is given to work with: a catalog, a trailer that
// points to it, and one page object as the target.
TEST(MergeOutline, BuildsLinkedItemsWithCounts) {
  PdfDocument document;
  document.set({1, 0}, PdfDictionary{{"Type", PdfObject::name("Catalog")}});
  document.set({2, 0}, PdfDictionary{{"Type", PdfObject::name("Page")}});
  document.trailer.set("Root", ObjectRef{1, 0});
  const ObjectRef page{2, 0};
  // An empty list is a success that leaves the catalog without an Outlines entry.
  ASSERT_TRUE(attach_outline(document, {}).ok());
  EXPECT_FALSE(document.catalog()->has("Outlines"));
  // The last field is the parent's index in this same list, or nullopt at the top level: x and y
  // both name 0 and so become children of a.pdf.
  const std::vector<Bookmark> bookmarks = {
      {"a.pdf", page, std::nullopt}, {"x", page, 0}, {"y", page, 0}, {"b.pdf", page, std::nullopt}};
  ASSERT_TRUE(attach_outline(document, bookmarks).ok());
  const PdfDictionary& root = fixtures::dict_at(document, *document.catalog()->get("Outlines"));
  EXPECT_FALSE(root.has("Type"));
  // The root counts the items of all levels, 2 at the top and 2 below a.pdf, whereas a.pdf counts
  // only its own 2.
  EXPECT_EQ(root.get_integer("Count"), 4);
  const PdfDictionary& a = fixtures::dict_at(document, *root.get("First"));
  EXPECT_EQ(a.get_integer("Count"), 2);
  // The sibling after a.pdf's first child is also its last, which proves a chain of exactly x and
  // y.
  EXPECT_EQ(*a.get("Last"), *fixtures::dict_at(document, *a.get("First")).get("Next"));
  EXPECT_EQ(*fixtures::dict_at(document, *a.get("A")).get("D"),
            (PdfObject(PdfArray{PdfObject(page), PdfObject::name("Fit")})));
  const PdfDictionary& b = fixtures::dict_at(document, *a.get("Next"));
  // The top level is linked in both directions: b.pdf points back to the root's first item, and
  // the root's Last is a.pdf's Next.
  EXPECT_EQ(*b.get("Prev"), *root.get("First"));
  EXPECT_EQ(*root.get("Last"), *a.get("Next"));
  // An item without children carries no Count, not a Count of 0.
  EXPECT_FALSE(b.has("Count"));
}

}  // namespace
}  // namespace pdf_core
