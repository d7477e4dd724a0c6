/*
 * Checks the helpers that turn text and numbers into PDF syntax and back, without building a
 * document. One group writes generated content: WinAnsi bytes, escaped show operators and plain
 * decimals. The other converts text strings between UTF-8 and the PDF encodings, ending with a
 * round trip through both directions.
 */
#include <gtest/gtest.h>

#include "operations/merge/generated_text.hpp"
#include "operations/merge/text_string.hpp"

namespace pdf_core {
namespace {

TEST(MergeText, WinAnsiHasTheCharactersItCanShowAndQuestionMarksForTheRest) {
  struct Case {
    std::string utf8;
    std::string winansi;
  };
  const std::vector<Case> cases = {
      {"a.pdf \xE2\x80\x94 page 2", "a.pdf \x97 page 2"},          // em dash
      {"\xE2\x82\xAC \xE2\x80\x9C\xE2\x80\x9D", "\x80 \x93\x94"},  // euro sign, curly quotes
      {"caf\xC3\xA9 \xC3\xBF", "caf\xE9 \xFF"},                    // Latin-1 letters
      {"\xCE\xA9\xE6\x97\xA5", "??"},                              // Greek, CJK
      {"tab\there\x7F", "tab?here?"},                              // control characters
      {"bad \xFF byte", "bad ? byte"},                             // not UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(winansi_from_utf8(c.utf8), c.winansi) << c.utf8;

  std::string shown;
  append_show_text(shown, "(a) \\ b");
  EXPECT_EQ(shown, "(\\(a\\) \\\\ b) Tj\n");
}

TEST(MergeText, NumbersHaveNoExponentAndNoNoise) {
  struct Case {
    double value;
    std::string text;
  };
  // Values are rounded to six decimals, and a negative one that rounds to zero loses its sign.
  for (const Case& c : std::vector<Case>{{266, "266"},
                                         {0.972222222, "0.972222"},
                                         {-0.0000001, "0"},
                                         {1e-7, "0"},
                                         {12345678.5, "12345678.5"},
                                         {-3.25, "-3.25"}}) {
    std::string out;
    append_number(out, c.value);
    EXPECT_EQ(out, c.text) << c.value;
  }
}

TEST(MergeText, TextStringsDecodeFromPdfDocEncodingAndUtf16) {
  struct Case {
    std::string bytes;
    std::string utf8;
  };
  // Texts with zero bytes need an explicit length. The pair D83D DE00 is 0x10000 + 0x3D * 0x400 +
  // 0x200 = U+1F600.
  const std::vector<Case> cases = {
      {"Plain", "Plain"},
      {"Tail \x84 end \xA0", "Tail \xE2\x80\x94 end \xE2\x82\xAC"},
      {"\xE9t\xE9 \x18", "\xC3\xA9t\xC3\xA9 \xCB\x98"},
      {std::string("\xFE\xFF\x00\xC9\x00t\xD8\x3D\xDE\x00", 10), "\xC3\x89t\xF0\x9F\x98\x80"},
      {std::string("\xFE\xFF\xD8\x3D", 4), "\xEF\xBF\xBD"},  // a lone surrogate
      {"\xEF\xBB\xBF\xC3\xA9", "\xC3\xA9"},                  // UTF-8 with its mark
  };
  for (const Case& c : cases) EXPECT_EQ(decode_text_string(c.bytes), c.utf8);
  EXPECT_EQ(encode_text_string("a.pdf"), "a.pdf");
  EXPECT_EQ(encode_text_string("\xC3\xA9"), std::string("\xFE\xFF\x00\xE9", 4));
  // Encodings may differ from the original bytes, so the round trip compares the UTF-8 text.
  for (const Case& c : cases) EXPECT_EQ(decode_text_string(encode_text_string(c.utf8)), c.utf8);
}

}  // namespace
}  // namespace pdf_core
