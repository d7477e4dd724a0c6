/*
 * These tests pin how single setting values turn into text and back, without any file. Parsers get
 * raw text and answer with a value or nullopt, except the concurrency parser, which falls back to
 * automatic. Literal cases fix the accepted spellings, and round trips check that whatever
 * setting_text writes is accepted again by the matching parser.
 */
#include "app/settings_values.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vintrelsheaf {
namespace {

using pdf_core::Compression;
using pdf_core::PdfVersion;

TEST(SettingsValues, ParseBool) {
  struct Case {
    std::string_view text;
    std::optional<bool> value;
  };
  // Blanks, tabs included, are trimmed and case is ignored, but the whole word must then match:
  // "1" is true while "01" is nothing.
  const Case cases[] = {
      {"true", true},     {" Yes ", true},      {"1", true},         {"TRUE", true},
      {"false", false},   {"No", false},        {"0", false},        {"\tfalse\t", false},
      {"", std::nullopt}, {"on", std::nullopt}, {"y", std::nullopt}, {"01", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_bool(c.text), c.value) << c.text;
}

// An empty workers value stands for automatic, so bad input and an explicit "auto" give the same
// result.
TEST(SettingsValues, BatchConcurrencyIsAutoUnlessOneToEight) {
  struct Case {
    std::string_view text;
    std::optional<std::uint8_t> workers;
  };
  // Length alone does not disqualify a number: 24 digits that amount to 2 are accepted. Values too
  // large for a byte, such as 256 and 300, or too large for a 64-bit integer must become automatic
  // and not wrap into the range.
  const Case cases[] = {
      {"3", 3},
      {"+4", 4},
      {"007", 7},
      {" +8 ", 8},
      {"1", 1},
      {"000000000000000000000002", 2},
      {"auto", std::nullopt},
      {"AUTO", std::nullopt},
      {"0", std::nullopt},
      {"9", std::nullopt},
      {"-1", std::nullopt},
      {"+", std::nullopt},
      {"", std::nullopt},
      {"2x", std::nullopt},
      {"256", std::nullopt},
      {"300", std::nullopt},
      {"++3", std::nullopt},
      {"3 4", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_batch_concurrency(c.text).workers, c.workers) << c.text;
  }
}

// Blanks around the word are still trimmed. About and Settings are real tabs but not tools, so
// they cannot be chosen for startup.
TEST(SettingsValues, EnumTextsAreExactAndCaseSensitive) {
  EXPECT_EQ(parse_theme(" Dark "), Theme::Dark);
  EXPECT_EQ(parse_theme("dark"), std::nullopt);
  EXPECT_EQ(parse_language("es"), Language::Spanish);
  EXPECT_EQ(parse_language("ES"), std::nullopt);
  EXPECT_EQ(parse_startup_tool("Merge"), Tab::Merge);
  EXPECT_EQ(parse_startup_tool("merge"), std::nullopt);
  EXPECT_EQ(parse_startup_tool("About"), std::nullopt);
  EXPECT_EQ(parse_startup_tool("Settings"), std::nullopt);
  EXPECT_EQ(parse_pdf_version("2.0"), PdfVersion::V2_0);
  EXPECT_EQ(parse_pdf_version("1.8"), std::nullopt);
  EXPECT_EQ(parse_compression("Uncompress"), Compression::Uncompress);
  EXPECT_EQ(parse_compression("neutral"), std::nullopt);
  EXPECT_EQ(parse_output_directory("Manual"), OutputDirectoryMode::Manual);
  EXPECT_EQ(parse_output_directory("manual"), std::nullopt);
}

TEST(SettingsValues, EveryWrittenTextReadsBackAsItsValue) {
  for (const auto language : {Language::English, Language::Spanish}) {
    EXPECT_EQ(parse_language(setting_text(language)), language);
  }
  for (const auto theme : {Theme::Light, Theme::Dark}) {
    EXPECT_EQ(parse_theme(setting_text(theme)), theme);
  }
  for (const auto tool : tool_tabs) EXPECT_EQ(parse_startup_tool(setting_text(tool)), tool);
  // The casts rely on the enumerators being numbered from 0 without gaps. A version added at the
  // end is not covered until this bound grows; the same holds for the compression loop below.
  for (int i = 0; i <= 5; ++i) {
    const auto version = static_cast<PdfVersion>(i);
    EXPECT_EQ(parse_pdf_version(setting_text(version)), version);
  }
  for (int i = 0; i <= 2; ++i) {
    const auto compression = static_cast<Compression>(i);
    EXPECT_EQ(parse_compression(setting_text(compression)), compression);
  }
  for (const auto mode : {OutputDirectoryMode::Manual, OutputDirectoryMode::DocumentDirectory}) {
    EXPECT_EQ(parse_output_directory(setting_text(mode)), mode);
  }
  for (std::uint8_t n = 1; n <= 8; ++n) {
    EXPECT_EQ(parse_batch_concurrency(setting_text(BatchConcurrency::count(n))), BatchConcurrency::count(n));
  }
  // A round trip would still pass if writer and parser changed their spelling together, which
  // would orphan existing files, so some texts are fixed literally.
  EXPECT_EQ(setting_text(BatchConcurrency::automatic()), "auto");
  EXPECT_EQ(setting_text(Tab::Optimize), "Optimize");
  EXPECT_EQ(setting_text(PdfVersion::V1_3), "1.3");
  EXPECT_EQ(setting_text(OutputDirectoryMode::DocumentDirectory), "DocumentDirectory");
  EXPECT_EQ(setting_text(true), "true");
}

}  // namespace
}  // namespace vintrelsheaf
