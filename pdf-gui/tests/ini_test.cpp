/*
 * Pins the INI text format from both directions: which texts parse accepts and what get then finds
 * in them, and which entries set takes and how to_text writes them. The two halves meet in one
 * rule, that a value accepted by set comes back unchanged through to_text and parse. So set
 * refuses what the reader would trim, cut at a comment mark or split into lines, and value_fault
 * gives the kind of problem for a value.
 */
#include "app/ini.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vintrelsheaf {
namespace {

TEST(IniDocument, ReadsKeysBySectionAndName) {
  struct Case {
    std::string_view name;
    std::string_view text;
    std::string_view section;
    std::string_view key;
    // Empty both for a key that is absent and for a key written without "="; "k=" gives an empty
    // string instead.
    std::optional<std::string_view> value;
  };
  // In "1.7 ; chosen by hand" the comment is cut first and the blank before it trimmed, leaving
  // "1.7". [a] and [A] are one section, so j, given under the second header, is found beside k.
  const Case cases[] = {
      {"blanks around =", "[appearance]\ntheme = Dark\n", "appearance", "theme", "Dark"},
      {"names ignore case", "[APPEARANCE]\nTHEME=Dark", "Appearance", "Theme", "Dark"},
      {"values keep case", "[a]\nk=DaRk", "a", "k", "DaRk"},
      {"semicolon comment", "[output]\npdf_version=1.7 ; chosen by hand", "output", "pdf_version", "1.7"},
      {"hash comment", "[output]\noverwrite=true# note", "output", "overwrite", "true"},
      {"comment line with bracket", "; [broken\n[a]\nk=v", "a", "k", "v"},
      {"last value wins", "[a]\nk=1\nk=2\n", "a", "k", "2"},
      {"repeated section merges", "[a]\nk=1\n[b]\nx=0\n[A]\nj=2\n", "a", "k", "1"},
      {"repeated section merges later keys", "[a]\nk=1\n[b]\nx=0\n[A]\nj=2\n", "a", "j", "2"},
      {"key without value", "[a]\nflag\n", "a", "flag", std::nullopt},
      {"empty value", "[a]\nk=\n", "a", "k", ""},
      {"split at first =", "[a]\nk = b = c\n", "a", "k", "b = c"},
      {"keys before a header", "k=v\n[a]\n", "default", "k", "v"},
      {"crlf line ends", "[a]\r\nk=v\r\n", "a", "k", "v"},
      {"section name trimmed", "[  a  ]\nk=v\n", "a", "k", "v"},
      {"missing key", "[a]\nk=v\n", "a", "other", std::nullopt},
      {"missing section", "[a]\nk=v\n", "b", "k", std::nullopt},
      {"utf-8 value", "[a]\nk=Café — ▲\n", "a", "k", "Café — ▲"},
  };
  for (const auto& c : cases) {
    const auto document = IniDocument::parse(c.text);
    ASSERT_TRUE(document) << c.name;
    EXPECT_EQ(document->get(c.section, c.key), c.value) << c.name;
  }
}

TEST(IniDocument, RefusesMalformedText) {
  // Besides the byte sequences that are not UTF-8, a header without its "]" and a line with
  // nothing but blanks before "=" make the whole text fail to parse, not just that line.
  const std::string_view texts[] = {
      "[appearance\ntheme=Dark\n", "[\n", "[a]\n=value\n", "[a]\n  = value\n", "[a]\nk=\xFF\n",
      "[a]\nk=\xC0\xAF\n",          // overlong "/"
      "[a]\nk=\xED\xA0\x80\n",      // surrogate
      "[a]\nk=\xF4\x90\x80\x80\n",  // above U+10FFFF
      "[a]\nk=\xE2\x96\n",          // cut sequence
  };
  for (const auto text : texts) EXPECT_FALSE(IniDocument::parse(text)) << text;
}

TEST(IniDocument, WritesDefaultKeysFirstThenSectionsWithoutComments) {
  auto document = IniDocument::parse(
      "top = 1 ; note\n"
      "[Custom]\n"
      "Foo = bar # kept without its comment\n"
      "flag\n"
      "\n"
      "[appearance]\n"
      "theme=Light\n");
  ASSERT_TRUE(document);
  ASSERT_TRUE(document->set("appearance", "theme", "Dark"));
  ASSERT_TRUE(document->set("advanced", "batch_concurrency", "3"));
  ASSERT_TRUE(document->set("default", "later", "2"));
  // "later" was set last yet stands at the top, because keys of the default section are written
  // without a header and would otherwise fall under the section above them. Names come out in
  // lower case, "flag" keeps its form without "=", the changed theme stays in its place and the
  // new section goes to the end.
  EXPECT_EQ(document->to_text(),
            "top=1\n"
            "later=2\n"
            "[custom]\n"
            "foo=bar\n"
            "flag\n"
            "[appearance]\n"
            "theme=Dark\n"
            "[advanced]\n"
            "batch_concurrency=3\n");
}

TEST(IniDocument, SetRefusesWhatWouldNotReadBackAsWritten) {
  struct Case {
    std::string_view section;
    std::string_view key;
    std::string_view value;
  };
  // Each entry would read back as something else: "a;b" as "a", "Report_ " without its blank, and
  // the key "a=b" as key "a" with a value starting "b=". The key "k\n[x]" would even open another
  // section.
  const Case cases[] = {
      {"output", "default_prefix", "a\nb"},
      {"output", "default_prefix", "a\rb"},
      {"output", "default_prefix", "a;b"},
      {"output", "default_prefix", "a#b"},
      {"output", "default_prefix", "\xFF"},
      {"output", "default_prefix", "Report_ "},
      {"output", "default_prefix", " x"},
      {"output", "default_prefix", "\t"},
      {"output", "", "v"},
      {"output", " key", "v"},
      {"output", "a=b", "v"},
      {"output", "k\n[x]", "v"},
      {"out]put", "k", "v"},
      {"", "k", "v"},
      {"[output", "k", "v"},
  };
  for (const auto& c : cases) {
    IniDocument document;
    EXPECT_FALSE(document.set(c.section, c.key, c.value)) << c.section << "/" << c.key;
    // A refused set must leave no trace, not even an empty section header.
    EXPECT_EQ(document.to_text(), "");
  }
}

TEST(IniDocument, WritableValuesReadBackExactly) {
  // Brackets and "=" are harmless inside a value, since the line starts with the key and is split
  // at the first "=". Quotes are plain characters to the reader, and only blanks at the ends are
  // trimmed, not those within.
  const std::string_view values[] = {"Vintrelsheaf_",      "",           "a=b",        "[x]", "] [", "Café é ü",
                                     "with inner  blanks", "\"quoted\"", "tab\tinside"};
  for (const auto value : values) {
    IniDocument document;
    ASSERT_TRUE(document.set("output", "default_prefix", value)) << value;
    const auto reread = IniDocument::parse(document.to_text());
    ASSERT_TRUE(reread) << value;
    EXPECT_EQ(reread->get("output", "default_prefix"), value);
  }
}

TEST(IniValueFault, NamesWhatTheReaderWouldChange) {
  struct Case {
    std::string_view value;
    std::optional<ValueFault> fault;
  };
  // A trailing "\r" counts as a line break, not as surrounding white space, and a value of a
  // single blank counts as surrounding white space although the empty value has no fault.
  const Case cases[] = {
      {"Scan\n[appearance]\ntheme=Dark", ValueFault::CommentOrLineBreak},
      {"a;b", ValueFault::CommentOrLineBreak},
      {"x#", ValueFault::CommentOrLineBreak},
      {"line\r", ValueFault::CommentOrLineBreak},
      {"caf\xC3\xA9\xFF!", ValueFault::NotUtf8},
      {"\xE2\x96", ValueFault::NotUtf8},
      {"Report_ ", ValueFault::SurroundingWhiteSpace},
      {" Report_", ValueFault::SurroundingWhiteSpace},
      {"\tx", ValueFault::SurroundingWhiteSpace},
      {"x\f", ValueFault::SurroundingWhiteSpace},
      {" ", ValueFault::SurroundingWhiteSpace},
      {"", std::nullopt},
      {"Vintrelsheaf_", std::nullopt},
      {"[x] = y", std::nullopt},
      {"My Report_", std::nullopt},
      {"\xC2\xA0x\xC2\xA0", std::nullopt},  // no-break spaces are not trimmed by the reader
  };
  for (const auto& c : cases) EXPECT_EQ(value_fault(c.value), c.fault) << c.value;
}

}  // namespace
}  // namespace vintrelsheaf
