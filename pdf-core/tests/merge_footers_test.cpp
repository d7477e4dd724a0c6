/*
 * Runs the footer step on small documents built in memory and once through a whole merge, then
 * reads back what was appended to the pages. document_of wraps bare page dictionaries in a page
 * tree and catalog, add_page_footers changes that document in place, and footer_stream picks the
 * new stream from the end of a page's Contents. The merge test works on files instead and judges
 * the result by extracted text and rendered pixels.
 */
#include "operations/merge/footers.hpp"

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "merge_fixtures.hpp"
#include "pdf_core/merge.hpp"

namespace pdf_core {
namespace {

PdfArray numbers(std::initializer_list<int> values) {
  PdfArray out;
  for (int v : values) out.push_back(PdfObject::integer(v));
  return out;
}

// A document whose pages are the given dictionaries, with a page tree and a catalog around them.
PdfDocument document_of(std::vector<PdfDictionary> pages) {
  PdfDocument document;
  PdfArray kids;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Pages are numbered from 10 up, which keeps 1 and 2 for the catalog and the page tree and
    // leaves the numbers between free for objects a test adds itself, such as 5 to 7 below.
    const ObjectRef ref{static_cast<std::uint32_t>(10 + i), 0};
    pages[i].set("Type", PdfObject::name("Page"));
    pages[i].set("Parent", ObjectRef{2, 0});
    document.set(ref, std::move(pages[i]));
    kids.emplace_back(ref);
  }
  document.set({2, 0}, PdfDictionary{{"Type", PdfObject::name("Pages")}, {"Kids", std::move(kids)}});
  document.set({1, 0}, PdfDictionary{{"Type", PdfObject::name("Catalog")}, {"Pages", ObjectRef{2, 0}}});
  document.trailer.set("Root", ObjectRef{1, 0});
  return document;
}

// Works only after add_page_footers has run: Contents must then be an array held directly in the
// page, with the footer stream as its last entry. The bytes are copied out, so the string does not
// depend on the document.
std::string footer_stream(const PdfDocument& document, std::size_t page) {
  const PdfArray& contents = *fixtures::page_dict(document, page).get("Contents")->as_array();
  return std::string(document.resolve(contents.back())->as_stream()->data());
}

TEST(MergeFooters, SitsNearTheBottomCentreOfTheVisibleArea) {
  struct Case {
    PdfDictionary page;
    std::string position;
  };
  // The text starts 40 points left of the centre and 24 above the bottom edge. A 612 wide page
  // gives 306 - 40 = 266. On the 50 wide page 25 - 40 would be negative, so x stops at 36. A box
  // from 100 to 700 has its centre at 400 and its bottom at 200, giving 360 and 224. With a
  // CropBox that box counts instead: 300 - 40 = 260 and 100 + 24 = 124.
  const std::vector<Case> cases = {
      {PdfDictionary{{"MediaBox", numbers({0, 0, 612, 792})}}, "266 24 Td"},
      {PdfDictionary{{"MediaBox", numbers({0, 0, 50, 792})}}, "36 24 Td"},
      {PdfDictionary{{"MediaBox", numbers({100, 200, 700, 1000})}}, "360 224 Td"},
      {PdfDictionary{{"MediaBox", numbers({0, 0, 612, 792})}, {"CropBox", numbers({100, 100, 500, 700})}},
       "260 124 Td"},
  };
  std::vector<PdfDictionary> pages;
  for (const Case& c : cases) pages.push_back(c.page);
  PdfDocument document = document_of(pages);
  ProgressSender none;
  PageProgress progress(none, 1);
  ASSERT_TRUE(add_page_footers(document, {}, progress).ok());
  EXPECT_EQ(progress.done(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string footer = footer_stream(document, i);
    EXPECT_NE(footer.find(cases[i].position), std::string::npos) << footer;
    // The total is written out as 4, so adding or removing a case means changing this text too.
    EXPECT_NE(footer.find("(Page " + std::to_string(i + 1) + " of 4) Tj"), std::string::npos) << footer;
    // Black, filled text whatever the page left behind.
    EXPECT_NE(footer.find("0 g\n0 Tr\n"), std::string::npos) << footer;
    // None of the cases has Resources, so finding the font here shows that both the Resources and
    // the Font dictionary were created.
    const PdfDictionary& fonts = fixtures::dict_at(
        document, *fixtures::dict_at(document, *fixtures::page_dict(document, i).get("Resources")).get("Font"));
    EXPECT_EQ(fixtures::dict_at(document, *fonts.get("VsFt")).get_name("Encoding"), "WinAnsiEncoding");
  }
}

TEST(MergeFooters, WrapsThePageContentAndRefusesBrokenPages) {
  PdfDocument document =
      document_of({PdfDictionary{{"MediaBox", numbers({0, 0, 612, 792})},
                                 {"Contents", PdfArray{PdfObject(ObjectRef{5, 0}), PdfObject(ObjectRef{6, 0})}},
                                 {"Resources", ObjectRef{7, 0}}}});
  document.set({5, 0}, PdfStream{});
  document.set({6, 0}, PdfStream{});
  // Resources are an indirect object, as when several pages share them. Only the key F1 matters to
  // the checks; object 8 is not defined.
  document.set({7, 0}, PdfDictionary{{"Font", PdfDictionary{{"F1", ObjectRef{8, 0}}}}});
  ProgressSender none;
  PageProgress progress(none, 1);
  ASSERT_TRUE(add_page_footers(document, {}, progress).ok());
  const PdfArray& contents = *fixtures::page_dict(document, 0).get("Contents")->as_array();
  // One stream goes in front and one behind, around the two the page already had, whose references
  // and order must not change.
  ASSERT_EQ(contents.size(), 4u);
  EXPECT_EQ(document.resolve(contents.front())->as_stream()->data(), "q\n");
  EXPECT_EQ(contents[1], PdfObject(ObjectRef{5, 0}));
  EXPECT_EQ(contents[2], PdfObject(ObjectRef{6, 0}));
  // The Q undoes the q of the first stream, so graphics state set by the page ends before the
  // footer, which then opens a q of its own.
  EXPECT_EQ(footer_stream(document, 0).substr(0, 5), "\nQ\nq\n");
  // The page's shared resources got the font; its own font stays.
  const PdfDictionary& fonts = *document.get({7, 0})->as_dictionary()->get("Font")->as_dictionary();
  EXPECT_TRUE(fonts.has("F1"));
  EXPECT_TRUE(fonts.has("VsFt"));

  struct Case {
    PdfDictionary page;
    std::string error;
  };
  // A wrong type is refused rather than replaced, both for Resources and for the Font entry inside
  // it. Without a MediaBox there is nothing to place the text in.
  const std::vector<Case> broken = {
      {PdfDictionary{}, "page missing MediaBox"},
      {PdfDictionary{{"MediaBox", numbers({0, 0, 612, 792})}, {"Resources", PdfObject::integer(3)}},
       "invalid page Resources"},
      {PdfDictionary{{"MediaBox", numbers({0, 0, 612, 792})},
                     {"Resources", PdfDictionary{{"Font", PdfObject::integer(3)}}}},
       "invalid Font resources"},
      {PdfDictionary{{"MediaBox", numbers({0, 0, 612, 792})},
                     {"Resources", PdfDictionary{{"Font", ObjectRef{40, 0}}}}},
       "invalid Font resources"},  // names no object
  };
  for (const Case& c : broken) {
    // A new document for each case keeps changes made before one failure out of the next.
    PdfDocument bad = document_of({c.page});
    EXPECT_EQ(add_page_footers(bad, {}, progress).error().message(), c.error);
  }
  CancelToken cancelled = new_cancel_token();
  cancelled.cancel();
  // The page is valid, so the cancelled token is the only possible cause of the error.
  PdfDocument fine = document_of({PdfDictionary{{"MediaBox", numbers({0, 0, 612, 792})}}});
  EXPECT_EQ(add_page_footers(fine, cancelled, progress).error().message(), "Operation cancelled.");
}

TEST(MergeFooters, StayVisibleOverContentThatLeavesItsStateBehind) {
  fixtures::TempDir dir;
  // Unbalanced q with white, invisible text and a 0.2 scale left in force at the end.
  fixtures::write_file(dir / "messy.pdf", fixtures::pages_pdf({{612, 792, 0, "Messy"}}));
  fixtures::write_file(dir / "a.pdf", fixtures::make_pdf({.pages = 2, .label = "Alpha"}));
  std::string bytes = fixtures::read_file(dir / "messy.pdf");
  const std::string marker = "BT /F1 24 Tf";
  // The marker has to appear uncompressed in the file: if find fails, replace throws
  // std::out_of_range.
  bytes.replace(bytes.find(marker), marker.size(), "q 1 g 3 Tr 0.2 0 0 0.2 0 0 cm BT /F1 24 Tf");
  // The content grew by its new operators: keep the stream's Length and the offsets right by
  // writing the file again through qpdf.
  fixtures::write_file(dir / "raw.pdf", bytes);
  fixtures::run_command("qpdf " + fixtures::shell_quote((dir / "raw.pdf").string()) + " " +
                        fixtures::shell_quote((dir / "messy.pdf").string()));

  MergeOptions options;
  options.inputs = {fixtures::merge_input(dir / "messy.pdf"), fixtures::merge_input(dir / "a.pdf")};
  options.output = dir / "out.pdf";
  options.add_footer = true;
  options.toc = TocPolicy::FromFileNames;
  auto result = merge_documents(std::move(options));
  ASSERT_TRUE(result.ok()) << result.error().message();
  // One contents page, one page from messy.pdf and two from a.pdf.
  EXPECT_EQ(*result, 4u);
  const auto check = fixtures::qpdf_check(dir / "out.pdf");
  EXPECT_TRUE(check.ok) << check.output;
  const auto texts = fixtures::page_texts(dir / "out.pdf");
  ASSERT_EQ(texts.size(), 4u);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string footer = "Page " + std::to_string(i + 1) + " of 4";
    EXPECT_EQ(texts[i].substr(texts[i].size() - footer.size()), footer) << texts[i];
  }
  // Dark pixels where the footer belongs: x from 266, baseline 24 points above the bottom.
  EXPECT_GT(fixtures::dark_pixels(dir / "out.pdf", 2, 262, 792 - 36, 330, 792 - 20), 20);
  // Rows count from the top here: on the 842 high contents page the baseline is at 842 - 24 = 818,
  // inside the band from 806 to 822.
  EXPECT_GT(fixtures::dark_pixels(dir / "out.pdf", 1, 250, 842 - 36, 320, 842 - 20), 20);
}

}  // namespace
}  // namespace pdf_core
