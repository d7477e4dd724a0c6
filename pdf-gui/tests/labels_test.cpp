/*
 * Checks the text shown for enum values and for the batch worker setting. A table of cases turns
 * consecutive integers into enum values and compares their English labels in order; the other
 * tests switch the language or vary the value behind a label. The language is global state that
 * the label functions read when called, so the fixture puts English back after each test. The
 * first table relies on that, as it does not set the language itself.
 */
#include "app/base/labels.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "main/translation/translations.hpp"

namespace vintrelsheaf {
namespace {

using namespace pdf_core;

class LabelTest : public ::testing::Test {
 protected:
  // TearDown runs even when a test stops at a failure, so a test that ends in Spanish cannot turn
  // the labels of the next one Spanish.
  void TearDown() override { set_locale(Language::English); }
};

// Each enum's labels in the order of its values, in English.
TEST_F(LabelTest, EveryValueHasItsEnglishLabel) {
  struct Case {
    std::string_view name;
    // Takes an int so that enums of different types fit in one table; the cast to the real enum is
    // made in each lambda.
    std::function<std::string(int)> label;
    // The position is the enum's number: texts[2] of "tab" is "Mix", so static_cast<Tab>(2) must
    // give "Mix". This needs values that start at 0 without gaps.
    std::vector<std::string_view> texts;
  };
  const Case cases[] = {
      {"tab",
       [](int i) { return tab_label(static_cast<Tab>(i)); },
       {"Merge", "Split", "Mix", "Rotate", "Extract", "Insert", "Optimize", "About", "Settings"}},
      {"pdf version",
       [](int i) { return pdf_version_label(static_cast<PdfVersion>(i)); },
       {"Version 1.3", "Version 1.4", "Version 1.5", "Version 1.6", "Version 1.7", "Version 2.0"}},
      {"image quality",
       [](int i) { return image_quality_label(static_cast<ImageQuality>(i)); },
       {"Best Quality [100]", "High Quality [85]", "Balanced [75]", "Small File [60]", "Maximum Compression [40]"}},
      {"rotation angle",
       [](int i) { return rotation_angle_label(static_cast<RotationAngle>(i)); },
       {"90 degrees clockwise", "180 degrees clockwise", "90 degrees counter-clockwise"}},
      {"toc",
       [](int i) { return toc_label(static_cast<TocPolicy>(i)); },
       {"Don't generate", "Generate from files names", "Generate from documents titles"}},
      {"rotation target",
       [](int i) {
         // A rotation target is a kind plus a range text, not a bare enum. The text is left empty
         // here, since the label depends on the kind alone.
         return rotation_target_label({static_cast<RotationTarget::Kind>(i), {}});
       },
       {"All pages", "Even pages", "Odd pages", "Page range"}},
      {"acroform",
       [](int i) { return acroform_label(static_cast<AcroFormPolicy>(i)); },
       {"Merge renaming existing fields", "Merge fields", "Flatten", "Discard Forms"}},
      {"bookmarks",
       [](int i) { return bookmarks_label(static_cast<BookmarksPolicy>(i)); },
       {"Retain bookmarks", "Discard bookmarks", "Create one entry for each merged document",
        "Retain bookmarks as one entry for each merge document"}},
      {"compression",
       [](int i) { return compression_label(static_cast<Compression>(i)); },
       {"Compress", "Neutral", "Uncompress"}},
      {"pages normalization",
       [](int i) { return pages_normalization_label(static_cast<PagesNormalization>(i)); },
       {"None", "Same width as first page", "Same width as first page (based on page orientation)"}},
      {"split after",
       [](int i) { return split_after_label(static_cast<SplitAfter>(i)); },
       {"Every page", "Even pages", "Odd pages"}},
      {"theme", [](int i) { return theme_label(static_cast<Theme>(i)); }, {"Light", "Dark"}},
      {"language", [](int i) { return language_label(static_cast<Language>(i)); }, {"English", "Spanish"}},
      {"add menu",
       [](int i) { return add_menu_option_label(static_cast<AddMenuOption>(i)); },
       {"PDF list from text/csv file"}},
      {"panel menu",
       [](int i) { return panel_menu_option_label(static_cast<PanelMenuOption>(i)); },
       {"Clear all settings"}},
  };
  for (const auto& c : cases) {
    // The loop is as long as the list of texts. A value added to an enum is not checked until its
    // text is added here, and one inserted in the middle shifts the texts after it.
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      EXPECT_EQ(c.label(static_cast<int>(i)), c.texts[i]) << c.name << " " << i;
    }
  }
}

TEST_F(LabelTest, LabelsFollowTheLanguage) {
  EXPECT_EQ(tab_label(Tab::Merge), "Merge");
  EXPECT_EQ(theme_label(Theme::Dark), "Dark");
  // The same calls must now give other texts, which shows that a label is looked up at the time of
  // the call and not kept from the first one.
  set_locale(Language::Spanish);
  EXPECT_EQ(tab_label(Tab::Merge), "Combinar");
  EXPECT_EQ(theme_label(Theme::Dark), "Oscuro");
  EXPECT_EQ(theme_label(Theme::Light), "Claro");
  EXPECT_EQ(language_label(Language::English), "Inglés");
  EXPECT_EQ(pdf_version_label(PdfVersion::V1_5), "Versión 1.5");
  // Going back matters as much as going there: a label remembered from the Spanish part would show
  // up here.
  set_locale(Language::English);
  EXPECT_EQ(tab_label(Tab::Merge), "Merge");
}

TEST_F(LabelTest, WorkerCountsAreDigitsInEveryLanguage) {
  // Covers both languages with one expectation, "Auto" included, which reads the same in English
  // and Spanish.
  for (const auto language : {Language::English, Language::Spanish}) {
    set_locale(language);
    EXPECT_EQ(batch_concurrency_label(BatchConcurrency::count(8)), "8");
    EXPECT_EQ(batch_concurrency_label(BatchConcurrency::count(1)), "1");
    EXPECT_EQ(batch_concurrency_label(BatchConcurrency::automatic()), "Auto");
  }
}

TEST_F(LabelTest, PageRangeLabelIgnoresItsText) {
  EXPECT_EQ(rotation_target_label(RotationTarget::page_range("")), "Page range");
  // An empty range and one with an open end give the same label, so the label says which kind of
  // target is chosen and not which pages.
  EXPECT_EQ(rotation_target_label(RotationTarget::page_range("1-3, 7-")), "Page range");
}

}  // namespace
}  // namespace vintrelsheaf
