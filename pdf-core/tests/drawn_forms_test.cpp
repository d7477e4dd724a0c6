// Forms that come out of an operation drawn as their sources were: each output page, drawn by
// pdftoppm, against its source page drawn by pdftoppm.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

#include "drawn_form_fixtures.hpp"
#include "fixtures.hpp"
#include "merge_fixtures.hpp"
#include "pdf_core/extract.hpp"
#include "pdf_core/insert.hpp"
#include "pdf_core/merge.hpp"
#include "pdf_core/mix.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/split.hpp"

namespace pdf_core {
namespace {

using fixtures::DrawnField;
using fixtures::DrawnFormSpec;

// A page of one of a case's two inputs: 0 for the first, 1 for the second, and its page number.
struct SourcePage {
  // Index into the case's inputs, which is also the index into the fixture's sources.
  std::size_t input;
  // Counts from 1, as the drawing calls do.
  int page;
};

struct Case {
  std::string name;
  std::array<DrawnFormSpec, 2> inputs;
  // The fields show nothing but the appearances they came with, so the policies that write no
  // form draw the pages as the sources too.
  bool drawn_without_form;
  // Expected only when both inputs give fields; expected_form uses a fixed pair of names for one
  // input alone.
  std::vector<std::string> fonts;  // the font names of the default resources of a form of both inputs
};

// Helv_2 is expected only in the cases whose second input sets Times-Roman while the first keeps
// the default font. The other cases expect one shared pair, Helv and ZaDb, even where both inputs
// have a form.
std::vector<Case> cases() {
  return {
      {"appearances of their own, fields of one name in both inputs",
       {DrawnFormSpec{.fields = {DrawnField::OwnAppearance, DrawnField::ImageButton, DrawnField::RadioButtons},
                      .label = "Alpha"},
        DrawnFormSpec{.fields = {DrawnField::RadioButtons, DrawnField::OwnAppearance}, .label = "Bravo"}},
       true,
       {"Helv", "ZaDb"}},
      {"fields drawn by the viewer with default resources whose names clash",
       {DrawnFormSpec{.fields = {DrawnField::FontOfResources, DrawnField::InheritedFont}, .label = "Alpha"},
        DrawnFormSpec{.fields = {DrawnField::FontOfResources, DrawnField::InheritedFont},
                      .label = "Bravo",
                      .prefix = "b.",
                      .font = "Times-Roman",
                      .quadding = 1}},
       false,
       {"Helv", "ZaDb", "Helv_2"}},
      {"one input asks viewers to draw its fields anew",
       {DrawnFormSpec{.fields = {DrawnField::StaleAppearance, DrawnField::FontOfResources},
                      .label = "Alpha",
                      .need_appearances = true},
        DrawnFormSpec{.fields = {DrawnField::InheritedFont, DrawnField::FontOfResources},
                      .label = "Bravo",
                      .prefix = "b.",
                      .font = "Times-Roman"}},
       false,
       {"Helv", "ZaDb", "Helv_2"}},
      {"one input without a form",
       {DrawnFormSpec{.fields = {DrawnField::ImageButton, DrawnField::RadioButtons, DrawnField::OwnAppearance},
                      .label = "Alpha"},
        DrawnFormSpec{.label = "Bravo"}},
       true,
       {"Helv", "ZaDb"}},
  };
}

// A written file and where its pages came from: pages[k] is the source of output page k + 1, so
// the order of the list is checked as well as its length.
struct Output {
  fs::path path;
  std::vector<SourcePage> pages;
};

// What a form made of the given source pages must say: NeedAppearances only when a source that
// set it gives fields, and the default resources of the sources that give fields.
struct ExpectedForm {
  // The defaults describe a file with no form at all, which is what the policies that write no
  // form are checked against.
  bool present = false;
  bool needs_appearances = false;
  std::vector<std::string> fonts;
};

// Works out the form from the pages taken, not from the inputs as a whole. For pages {0, 1}, {1,
// 1}, {0, 2} of the case whose second input has no form, only input 0 gives fields, so a form is
// present with Helv and ZaDb.
ExpectedForm expected_form(const Case& c, const std::vector<SourcePage>& pages) {
  ExpectedForm expected;
  std::array<bool, 2> gives{false, false};
  for (const SourcePage& page : pages) {
    const DrawnFormSpec& spec = c.inputs[page.input];
    // Fields are counted on page 1 of an input only. An output made of page 2 alone, such as the
    // second chunk of the split, is therefore expected to have no form.
    if (page.page != 1 || spec.fields.empty()) continue;
    gives[page.input] = true;
    expected.present = true;
    // Reached only for a page that brings fields, so the flag of an input whose fields stay behind
    // doesn't count: page 1 of input 1 alone expects false even where input 0 asks for new
    // appearances.
    expected.needs_appearances = expected.needs_appearances || spec.need_appearances;
  }
  if (gives[0] && gives[1]) {
    expected.fonts = c.fonts;
  } else if (expected.present) {
    // With one input giving fields there is no other font to clash with, so no name gets a suffix.
    expected.fonts = {"Helv", "ZaDb"};
  }
  return expected;
}

// Compares the catalog's AcroForm with what expected_form worked out. A failed ASSERT here leaves
// this helper only; the calling test goes on to its next check.
void expect_form(const fs::path& path, const ExpectedForm& expected) {
  const PdfDocument document = fixtures::load(path);
  const PdfObject* entry = document.catalog()->get("AcroForm");
  ASSERT_EQ(entry != nullptr, expected.present);
  // The assertion above has settled that no form was expected, so nothing is left to compare.
  if (!entry) return;
  const PdfDictionary& form = fixtures::dict_at(document, *entry);
  const PdfObject* need = form.get("NeedAppearances");
  // A missing entry and one that isn't true both count as not asking for new appearances.
  EXPECT_EQ(need && need->as_bool() == true, expected.needs_appearances);
  std::vector<std::string> fonts;
  const PdfDictionary& resources = fixtures::dict_at(document, *form.get("DR"));
  for (const DictEntry& font : fixtures::dict_at(document, *resources.get("Font"))) fonts.emplace_back(font.key);
  std::vector<std::string> expected_fonts = expected.fonts;
  // The order of the font dictionary's entries is not part of the check, so both lists are sorted.
  // They stay vectors, so a missing or an extra name still shows.
  std::sort(fonts.begin(), fonts.end());
  std::sort(expected_fonts.begin(), expected_fonts.end());
  EXPECT_EQ(fonts, expected_fonts);
}

// Keeps the inputs of the current case and the drawings of their pages. prepare has to run before
// expect_drawn_as_sources, which looks its drawings up. The folder lasts for a whole test, so
// successive cases write over each other's files.
class DrawnForms : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so a machine without the tool reports a
    // skip rather than failures.
    if (!fixtures::has_pdftoppm()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed: no page can be drawn";
  }

  // Writes the case's inputs and draws their pages.
  void prepare(const Case& c) {
    // One test prepares several cases in turn. The mix takes every entry of sources as an input,
    // so entries left from the case before would add inputs to it.
    sources.clear();
    drawn.clear();
    for (std::size_t i = 0; i < 2; ++i) {
      sources.push_back(
          fixtures::write_file(dir / ("input" + std::to_string(i) + ".pdf"), fixtures::drawn_form_pdf(c.inputs[i])));
      // Each source page is drawn once here and then compared with the outputs of every policy or
      // operation of the case.
      for (int page = 1; page <= 2; ++page) drawn[{i, page}] = fixtures::render_page(sources[i], page);
    }
  }

  void expect_drawn_as_sources(const Output& output) {
    const auto check = fixtures::qpdf_check(output.path);
    EXPECT_TRUE(check.ok) << check.output;
    // The loop below draws one output page for each expected one, so the counts must agree first;
    // otherwise surplus pages would go unnoticed.
    ASSERT_EQ(fixtures::load(output.path).page_refs().size(), output.pages.size());
    for (std::size_t k = 0; k < output.pages.size(); ++k) {
      const SourcePage& source = output.pages[k];
      const fixtures::Raster page = fixtures::render_page(output.path, static_cast<int>(k) + 1);
      // Nothing but the shading of a few edge pixels may differ.
      EXPECT_LE(fixtures::differing_pixels(page, drawn.at({source.input, source.page})), 20u)
          << "output page " << k + 1 << " against page " << source.page << " of input " << source.input;
    }
  }

  fixtures::TempDir dir;
  std::vector<fs::path> sources;
  // Keyed by input index, from 0, and page number, from 1.
  std::map<std::pair<std::size_t, int>, fixtures::Raster> drawn;
};

TEST_F(DrawnForms, MergesDrawEveryPageAsItsSourceUnderEveryPolicy) {
  // Whole inputs one after the other: both pages of the first, then both of the second, whatever
  // the policy.
  const std::vector<SourcePage> pages{{0, 1}, {0, 2}, {1, 1}, {1, 2}};
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    prepare(c);
    for (const AcroFormPolicy policy : {AcroFormPolicy::MergeRenaming, AcroFormPolicy::MergeFields,
                                        AcroFormPolicy::Flatten, AcroFormPolicy::DiscardForms}) {
      SCOPED_TRACE("policy " + std::to_string(static_cast<int>(policy)));
      MergeOptions options;
      options.inputs = {fixtures::merge_input(sources[0]), fixtures::merge_input(sources[1])};
      options.output = dir / "merged.pdf";
      // Every case and policy writes the same merged.pdf.
      options.overwrite = true;
      options.acroforms = policy;
      const auto merged = merge_documents(std::move(options));
      ASSERT_TRUE(merged.ok()) << merged.error().message();
      const bool form_kept = policy == AcroFormPolicy::MergeRenaming || policy == AcroFormPolicy::MergeFields;
      // Flatten and DiscardForms must leave no AcroForm entry in the catalog, which the default
      // ExpectedForm states.
      expect_form(dir / "merged.pdf", form_kept ? expected_form(c, pages) : ExpectedForm{});
      // Fields that rely on the viewer to draw them can't be expected to look the same once the
      // form is gone, so those pages are compared only under the two merging policies.
      if (form_kept || c.drawn_without_form) expect_drawn_as_sources({dir / "merged.pdf", pages});
    }
  }
}

// Each operation adds its file with the source pages it should hold, in output order; one loop at
// the end then checks the form and the drawing of all of them alike.
TEST_F(DrawnForms, OperationsThatTakePagesKeepTheirFormsDrawnAsTheSources) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    prepare(c);
    std::vector<Output> outputs;

    MixOptions mix;
    // The inputs take turns page by page, so the first pages of both come before the second pages.
    for (const fs::path& source : sources) mix.inputs.push_back({fixtures::merge_input(source), 1, false});
    mix.output = dir / "mixed.pdf";
    mix.overwrite = true;
    ASSERT_TRUE(mix_documents(std::move(mix)).ok());
    outputs.push_back({dir / "mixed.pdf", {{0, 1}, {1, 1}, {0, 2}, {1, 2}}});

    InsertOptions insert;
    insert.base = sources[0];
    insert.insert = sources[1];
    // Only the page with fields is inserted. It is expected once, between the two pages of the
    // base.
    insert.insert_pages = "1";
    insert.output = dir / "inserted.pdf";
    insert.overwrite = true;
    ASSERT_TRUE(insert_pages_every(std::move(insert)).ok());
    outputs.push_back({dir / "inserted.pdf", {{0, 1}, {1, 1}, {0, 2}}});

    ExtractOptions extract;
    // Takes page 1 of the second input alone, so its form must carry nothing over from the first,
    // neither a font renamed for a clash nor NeedAppearances.
    extract.files = {fixtures::merge_input(sources[1], "1")};
    extract.output_dir = dir / "extracted";
    extract.prefix = "x_";
    extract.overwrite = true;
    ASSERT_TRUE(extract_batch(std::move(extract)).ok());
    outputs.push_back({dir / "extracted" / "x_input1.pdf", {{1, 1}}});

    SplitOptions split;
    split.input = sources[0];
    split.output_dir = dir / "split";
    split.prefix = "s_";
    // Cuts the first input into a chunk with fields and one without, so the second chunk must not
    // keep an AcroForm.
    split.split_after = SplitMode::every_page();
    split.overwrite = true;
    const auto chunks = split_document(std::move(split));
    ASSERT_TRUE(chunks.ok());
    ASSERT_EQ(chunks->size(), 2u);
    outputs.push_back({(*chunks)[0], {{0, 1}}});
    outputs.push_back({(*chunks)[1], {{0, 2}}});

    for (const Output& output : outputs) {
      SCOPED_TRACE(output.path.filename().string());
      expect_form(output.path, expected_form(c, output.pages));
      expect_drawn_as_sources(output);
    }
  }
}

}  // namespace
}  // namespace pdf_core
