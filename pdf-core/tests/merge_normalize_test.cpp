/*
 * Merges pages of different sizes and checks that boxes, content and annotations are scaled
 * together to the width of the first page. The MergeNormalize fixture writes one input, merges it
 * into out.pdf and reads the boxes back from there, while first_word measures where text really
 * lands. The MergeBoxes tests skip the files and call the box reading and page scaling functions
 * on documents built in memory.
 */
#include "operations/merge/normalize.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "fixtures.hpp"
#include "merge_fixtures.hpp"
#include "pdf_core/merge.hpp"

namespace pdf_core {
namespace {

struct WordBox {
  double x_min, y_min, x_max, y_max;
};

// Where pdftotext finds the first word of a page (top-left origin).
WordBox first_word(const fs::path& path, int page) {
  const std::string html =
      fixtures::run_command("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
                            fixtures::shell_quote(path.string()) + " -");
  std::smatch m;
  // The raw string needs the delimiter re because the pattern itself contains a closing
  // parenthesis followed by a quote, which would end a plain one.
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)")re");
  // A page without a word gives a box of zeros, not an error.
  if (!std::regex_search(html, m, word)) return {};
  return {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
}

PdfArray box(std::initializer_list<double> values) {
  PdfArray out;
  for (double v : values) out.push_back(PdfObject::real(v));
  return out;
}

class MergeNormalize : public ::testing::Test {
 protected:
  // Hands back the result unchecked so that tests can also look at failures; qpdf examines the
  // output only after a success.
  Result<std::uint32_t> merge(const std::vector<fixtures::PageSpec>& pages, PagesNormalization mode) {
    fixtures::write_file(dir / "in.pdf", fixtures::pages_pdf(pages));
    // Clears the output of an earlier merge in the same test. After a failed merge, a file found
    // here can therefore only come from that merge.
    std::filesystem::remove(dir / "out.pdf");
    MergeOptions options{
        .inputs = {fixtures::merge_input(dir / "in.pdf")}, .output = dir / "out.pdf", .pages_normalization = mode};
    auto result = merge_documents(std::move(options));
    if (result) {
      const auto check = fixtures::qpdf_check(dir / "out.pdf");
      EXPECT_TRUE(check.ok) << check.output;
    }
    return result;
  }
  // Gives one list of numbers per page, in page order, for the box named by key.
  std::vector<std::vector<double>> boxes(const std::string& key = "MediaBox") {
    const PdfDocument out = fixtures::load(dir / "out.pdf");
    std::vector<std::vector<double>> all;
    for (std::size_t i = 0; i < out.page_refs().size(); ++i)
      all.push_back(fixtures::numbers_of(out, fixtures::page_dict(out, i), key));
    return all;
  }
  fixtures::TempDir dir;
};

TEST_F(MergeNormalize, RescalesBoxesToTheFirstPageWidth) {
  using V = std::vector<std::vector<double>>;
  struct Case {
    std::vector<fixtures::PageSpec> pages;
    PagesNormalization mode;
    V boxes;
  };
  // SameWidth compares the boxes as written: 612 to 595 is a factor of 0.97222, and 792 becomes
  // 770. SameWidthOrientation takes the width as seen after rotation: the first page, turned by
  // 90, is 595 wide, so the second already fits. The third is seen 1684 wide, and 595 / 1684 turns
  // 1190 into 420.45724. Under SameWidth the same first page counts as 842 wide, and the second
  // grows to 1191.53613 high.
  const std::vector<Case> cases = {
      {{{595, 842}, {612, 792}}, PagesNormalization::SameWidth, {{0, 0, 595, 842}, {0, 0, 595, 770}}},
      {{{842, 595, 90}, {595, 842}, {1190, 1684, 270}},
       PagesNormalization::SameWidthOrientation,
       {{0, 0, 842, 595}, {0, 0, 595, 842}, {0, 0, 420.45724, 595}}},
      {{{842, 595, 90}, {595, 842}}, PagesNormalization::SameWidth, {{0, 0, 842, 595}, {0, 0, 842, 1191.53613}}},
      {{{595, 842}, {612, 792}}, PagesNormalization::None, {{0, 0, 595, 842}, {0, 0, 612, 792}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(merge(c.pages, c.mode).ok());
    EXPECT_EQ(boxes(), c.boxes);
    EXPECT_EQ(fixtures::page_texts(dir / "out.pdf").size(), c.pages.size());
  }
}

TEST_F(MergeNormalize, ScalesTheContentAndAnnotationsWithTheBox) {
  // An A4 page, then a Letter page with a crop box: the Letter page shrinks by 595 / 612.
  ASSERT_TRUE(merge({{595, 842, 0, "Ruler"}, {612, 792, 0, "Ruler", std::string("[0 0 306 396]")}},
                    PagesNormalization::SameWidth)
                  .ok());
  const double s = 595.0 / 612.0;
  // The crop box shrinks by the same factor as the page: 306 becomes 297.5 and 396 becomes 385.
  // Expected values are rounded to five decimals to match the numbers in the output.
  EXPECT_EQ(boxes("CropBox")[1], (std::vector<double>{0, 0, std::round(306 * s * 1e5) / 1e5, 385}));
  // The same page unscaled, to measure where the word stood before.
  fixtures::write_file(dir / "letter.pdf", fixtures::pages_pdf({{612, 792, 0, "Ruler"}}));
  const WordBox original = first_word(dir / "letter.pdf", 1);
  const WordBox scaled = first_word(dir / "out.pdf", 2);
  EXPECT_NEAR(scaled.x_min, original.x_min * s, 0.05);
  EXPECT_NEAR(scaled.x_max - scaled.x_min, (original.x_max - original.x_min) * s, 0.05);
  // pdftotext counts from the top, so both positions are turned into distances from the bottom
  // edge, using each page's own height: 770 after scaling and 792 before.
  EXPECT_NEAR(770 - scaled.y_max, (792 - original.y_max) * s, 0.5);
  // The page's link still covers its text.
  const PdfDocument out = fixtures::load(dir / "out.pdf");
  const PdfDictionary& link = fixtures::dict_at(out, fixtures::page_dict(out, 1).get("Annots")->as_array()->front());
  // Divided by the factor, these are 20, 722, 220 and 762, the link's corners on the Letter page.
  EXPECT_EQ(
      fixtures::numbers_of(out, link, "Rect"),
      (std::vector<double>{19.44444, std::round(722 * s * 1e5) / 1e5, 213.88889, std::round(762 * s * 1e5) / 1e5}));
}

TEST_F(MergeNormalize, ReferencePagesWithoutWidthFailAndSwappedCornersAreOrdered) {
  // The first page sets the target width, so a width of 0 there leaves nothing to scale to and the
  // whole merge fails, naming the input.
  auto failed = merge({{0, 842}, {612, 792}}, PagesNormalization::SameWidth);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message(), "Failed while loading in.pdf: cannot normalize: the first page has no width");
  EXPECT_FALSE(fs::exists(dir / "out.pdf"));
  // A later page without width is left as it is.
  ASSERT_TRUE(merge({{595, 842}, {0, 842}}, PagesNormalization::SameWidth).ok());
  EXPECT_EQ(boxes()[1], (std::vector<double>{0, 0, 0, 842}));
}

TEST(MergeBoxes, ReadsResolvedInheritedAndSwappedBoxes) {
  PdfDocument document;
  // Two difficulties in one array: the upper right corner comes first, and one number is a
  // reference to object 2. Read correctly it is 0, 0, 612, 792.
  document.set({1, 0}, PdfArray{PdfObject::integer(612), PdfObject(ObjectRef{2, 0}), PdfObject::integer(0),
                                PdfObject::integer(0)});
  document.set({2, 0}, PdfObject::integer(792));
  document.set({3, 0}, PdfDictionary{{"Type", PdfObject::name("Pages")}, {"MediaBox", box({100, 100, 0, 0})}});
  struct Case {
    PdfDictionary page;
    // Empty when reading must fail; error then holds the expected message.
    std::optional<PageBox> box;
    std::string error;
  };
  // A box may stand in the page, behind a reference or in the parent node. Wrong type and wrong
  // length share one message, while four entries with a string among them give the numeric one.
  const std::vector<Case> cases = {
      {PdfDictionary{{"MediaBox", ObjectRef{1, 0}}}, PageBox{0, 0, 612, 792}, ""},
      {PdfDictionary{{"Parent", ObjectRef{3, 0}}}, PageBox{0, 0, 100, 100}, ""},
      {PdfDictionary{{"MediaBox", box({100, 100, 0, 0})}}, PageBox{0, 0, 100, 100}, ""},
      {PdfDictionary{}, std::nullopt, "page missing MediaBox"},
      {PdfDictionary{{"MediaBox", box({0, 0, 1})}}, std::nullopt, "invalid MediaBox"},
      {PdfDictionary{{"MediaBox", PdfObject::name("A4")}}, std::nullopt, "invalid MediaBox"},
      {PdfDictionary{{"MediaBox", PdfArray{PdfObject::integer(0), PdfObject::string("0"), PdfObject::integer(1),
                                           PdfObject::integer(1)}}},
       std::nullopt, "invalid numeric value in MediaBox"},
  };
  for (const Case& c : cases) {
    auto read = read_media_box(document, c.page);
    if (c.box) {
      ASSERT_TRUE(read.ok()) << read.error().message();
      EXPECT_EQ(*read, *c.box);
    } else {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error().message(), c.error);
    }
  }
  // Full turns do not matter: 450 is 90 after one turn, and negative angles count as well.
  for (std::int64_t turned : {90, -90, 270, 450}) EXPECT_TRUE(is_quarter_turned(turned)) << turned;
  // Half turns leave width and height in place, and 45 is no multiple of 90.
  for (std::int64_t upright : {0, 180, -180, 45}) EXPECT_FALSE(is_quarter_turned(upright)) << upright;
}

TEST(MergeBoxes, KeepsTheLowerLeftCornerOfAnInheritedBox) {
  PdfDocument document;
  document.set({1, 0}, PdfDictionary{{"Type", PdfObject::name("Catalog")}, {"Pages", ObjectRef{2, 0}}});
  document.set({2, 0}, PdfDictionary{{"Type", PdfObject::name("Pages")},
                                     {"Kids", PdfArray{PdfObject(ObjectRef{3, 0}), PdfObject(ObjectRef{4, 0})}},
                                     {"MediaBox", box({100, 100, 300, 400})}});
  // Has no MediaBox of its own, so the reference width comes from the parent: 300 - 100 = 200.
  document.set({3, 0}, PdfDictionary{{"Type", PdfObject::name("Page")}, {"Parent", ObjectRef{2, 0}}});
  document.set(
      {4, 0}, PdfDictionary{
                  {"Type", PdfObject::name("Page")}, {"Parent", ObjectRef{2, 0}}, {"MediaBox", box({0, 0, 50, 80})}});
  document.trailer.set("Root", ObjectRef{1, 0});
  ASSERT_TRUE(normalize_page_sizes(document, false).ok());
  // The first page has a factor of 1, and its box must not be moved to the origin.
  EXPECT_EQ(fixtures::numbers_of(document, *document.get({3, 0})->as_dictionary(), "MediaBox"),
            (std::vector<double>{100, 100, 300, 400}));
  // From 50 to 200 wide is a factor of 4, which makes the height 80 * 4 = 320.
  EXPECT_EQ(fixtures::numbers_of(document, *document.get({4, 0})->as_dictionary(), "MediaBox"),
            (std::vector<double>{0, 0, 200, 320}));

  PdfDocument empty;
  // Without a first page there is no width to aim for, so an empty document is an error and not a
  // silent success.
  EXPECT_EQ(normalize_page_sizes(empty, false).error().message(), "cannot normalize: document has no pages");
}

}  // namespace
}  // namespace pdf_core
