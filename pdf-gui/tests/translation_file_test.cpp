/*
 * Pins the translation file's grammar with small texts: which lines become entries, how escapes
 * are read and which line numbers land in bad_lines. Entries keep the order of the file, and a bad
 * line leaves the entries before it in place.
 */
#include "main/translation/translation_file.hpp"

#include <gtest/gtest.h>

namespace vintrelsheaf {
namespace {

TEST(TranslationFile, ReadsEntriesWithEscapes) {
  // Besides escapes, this covers a CRLF ending, tabs around the equals sign, blanks after the
  // closing quote and a last line without a line break.
  const auto file = parse_translation_file(
      "# a comment\n"
      "\n"
      "   # an indented comment\n"
      "tab.merge = \"Merge\"\n"
      "body=\"Reset?\\n\\nThis will clear it.\"\r\n"
      "quoted\t=\t\"Repeat every \\\"n\\\" pages:\"  \n"
      "slash = \"a\\\\b\"\n"
      "sort = \" \xE2\x96\xB2\"\n"
      "empty = \"\"");
  EXPECT_TRUE(file.bad_lines.empty());
  const std::vector<TranslationEntry> expected{
      {"tab.merge", "Merge"},
      {"body", "Reset?\n\nThis will clear it."},
      {"quoted", "Repeat every \"n\" pages:"},
      {"slash", "a\\b"},
      {"sort", " \xE2\x96\xB2"},
      {"empty", ""},
  };
  EXPECT_EQ(file.entries, expected);
}

TEST(TranslationFile, ReportsLinesThatAreNoEntry) {
  // In the line that ends in \" the last quote is escaped, so its text never closes.
  const std::string_view lines[] = {
      "key = text",           "key = \"unclosed",     "key \"no equals\"", "= \"no key\"", "key = \"bad \\t escape\"",
      "key = \"x\" trailing", "key = \"ends in \\\"", "ke y = \"x\"",
  };
  for (const auto line : lines) {
    // With a good line first, the bad one must be reported as 2, counted from 1.
    const auto file = parse_translation_file("good = \"1\"\n" + std::string(line) + "\n");
    EXPECT_EQ(file.bad_lines, std::vector<std::size_t>{2}) << line;
    EXPECT_EQ(file.entries.size(), 1u) << line;
  }
}

TEST(TranslationFile, ARepeatedKeyKeepsItsFirstText) {
  const auto file = parse_translation_file("a = \"1\"\nb = \"2\"\na = \"3\"\n");
  EXPECT_EQ(file.bad_lines, std::vector<std::size_t>{3});
  const std::vector<TranslationEntry> expected{{"a", "1"}, {"b", "2"}};
  EXPECT_EQ(file.entries, expected);
}

}  // namespace
}  // namespace vintrelsheaf
