/*
 * Checks how a list file becomes paths, in two separate steps: reading the file into UTF-8 text,
 * or an error with its reason, and parsing text into entries. The parser yields one path for a
 * line, cut at the first comma and trimmed, and passes over blank lines and comments. Lines
 * holding a NUL in the path are handed to a callback with their number, or named on standard error
 * without one. Entries are produced while the range is iterated, so those reports appear only as
 * it is consumed.
 */
#include "widgets/list_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.hpp"

namespace vintrelsheaf {
namespace {

namespace fs = std::filesystem;

// Runs the range to its end and keeps the native bytes of each path, so the comparison is exact
// and no path normalisation can hide a difference. No callback is passed, so skipped lines go to
// standard error.
std::vector<std::string> entries(std::string_view text) {
  std::vector<std::string> out;
  for (const fs::path& entry : parse_list_file(text)) out.push_back(entry.native());
  return out;
}

TEST(ParseListFile, KeepsOnePathPerMeaningfulLine) {
  struct Case {
    std::string what;
    std::string text;
    std::vector<std::string> expected;
  };
  // The first case shows the order of the steps: "  b.pdf , 12" is cut at the comma to "  b.pdf "
  // and then trimmed to "b.pdf", while ",c.pdf" has an empty first field and the whole line is
  // dropped, second field included.
  const std::vector<Case> cases = {
      {"CRLF lines, a comment, an empty line, a CSV line, an empty first field, no final feed",
       "a.pdf\r\n# comment\r\n\r\n  b.pdf , 12\r\n,c.pdf\r\nd.pdf",
       {"a.pdf", "b.pdf", "d.pdf"}},
      {"a byte-order mark stays on the first entry, even before a comment",
       "\xEF\xBB\xBF# header\nx.pdf\n",
       {"\xEF\xBB\xBF# header", "x.pdf"}},
      {"a comment may follow blanks; a later # is part of the path",
       "   # indented comment\n/data/a b.pdf # not a comment\n",
       {"/data/a b.pdf # not a comment"}},
      {"CSV with a header line and a quoted first field",
       "path,pages\n\"/in/q.pdf\",3\n/in/r.pdf,,\n",
       {"path", "\"/in/q.pdf\"", "/in/r.pdf"}},
      {"spaces inside and non-ASCII names are kept",
       "/home/ana/Mis documentos/informe año 2024.pdf\n\t/tmp/Ünïcödé ファイル.pdf\t\n",
       {"/home/ana/Mis documentos/informe año 2024.pdf", "/tmp/Ünïcödé ファイル.pdf"}},
      {"Unicode blanks are trimmed, a blank first field skips the line",
       "\u3000/x/y.pdf\u00A0\n \u2003 , /z.pdf\n",
       {"/x/y.pdf"}},
      {"no quote removal, no expansion, duplicates stay, relative paths as written",
       "~/a.pdf\n$HOME/b.pdf\nrel/c.pdf\nrel/c.pdf\n",
       {"~/a.pdf", "$HOME/b.pdf", "rel/c.pdf", "rel/c.pdf"}},
      {"a carriage return inside a line stays", "a\rb.pdf\n", {"a\rb.pdf"}},
      {"a last line ending in a lone carriage return", "a.pdf\r", {"a.pdf"}},
      {"only line feeds", "\n\n\n", {}},
      {"an empty text", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(entries(c.text), c.expected) << c.what;
}

// A NUL ends a path where the system reads it: the line would open another file than it names.
TEST(ParseListFile, SkipsAndNamesLinesThatNoPathCanHold) {
  using namespace std::string_literals;
  struct Case {
    std::string what;
    std::string text;
    std::vector<std::string> expected;
    // Line numbers count from 1, and the text is the whole line without its line ending, not just
    // the first field.
    std::vector<std::pair<std::size_t, std::string>> skipped;
  };
  // The s suffix keeps the NULs: a plain literal would end at the first one when turned into a
  // string. In the second case the report is "c\0.pdf,3", comma and number included but no
  // carriage return. In the last, a lone NUL is not a blank and is reported, while the comment is
  // passed over before its NUL matters.
  const std::vector<Case> cases = {
      {"a NUL inside a line", "a.pdf\0-not-this-file.pdf\nb.pdf\n"s, {"b.pdf"}, {{1, "a.pdf\0-not-this-file.pdf"s}}},
      {"a NUL before a comma, and a CSV line after it",
       "x.pdf\nc\0.pdf,3\r\nd.pdf,4\n"s,
       {"x.pdf", "d.pdf"},
       {{2, "c\0.pdf,3"s}}},
      {"a NUL after the comma does not touch the entry", "e.pdf,\0\n"s, {"e.pdf"}, {}},
      {"a line of a NUL alone, then a comment holding one", "\0\n# \0\n"s, {}, {{1, "\0"s}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::size_t, std::string>> skipped;
    std::vector<std::string> out;
    for (const fs::path& entry : parse_list_file(c.text, [&](std::size_t line, std::string_view text) {
           // The line arrives as a view, so it is copied into a string of its own to be compared
           // after the loop.
           skipped.emplace_back(line, std::string(text));
         })) {
      out.push_back(entry.native());
    }
    EXPECT_EQ(out, c.expected) << c.what;
    EXPECT_EQ(skipped, c.skipped) << c.what;
  }

  // Unless told otherwise, the line is named on standard error.
  ::testing::internal::CaptureStderr();
  // The capture has to be running before this call, since the message is written while the entries
  // are read. The NUL appears in it as a backslash and a 0, which keeps the message printable.
  EXPECT_EQ(entries("a.pdf\0-not-this-file.pdf\n"s), std::vector<std::string>());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "skipped list file line 1: a path cannot hold a NUL byte: a.pdf\\0-not-this-file.pdf\n");
}

TEST(ParseListFile, IsAnInputRangeThatProducesEntriesOnDemand) {
  static_assert(std::input_iterator<ListFileEntries::iterator>);
  // The text is a named string that outlives the range and its iterators, not a temporary.
  const std::string text = "a.pdf\nb.pdf\n";
  auto range = parse_list_file(text);
  auto it = range.begin();
  // Fatal, because the next line dereferences the iterator.
  ASSERT_FALSE(it == range.end());
  EXPECT_EQ(*it, fs::path("a.pdf"));
  ++it;
  EXPECT_EQ(*it, fs::path("b.pdf"));
  ++it;
  EXPECT_TRUE(it == range.end());
}

TEST(ReadListFile, ReadsUtf8TextAndSaysWhyOtherwise) {
  fixtures::TempDir dir;
  const fs::path good = fixtures::write_file(dir / "list.txt", "a.pdf\r\nñ.pdf\n");
  // In UTF-8 the byte E9 opens a three-byte character, but a full stop follows it, so the text is
  // invalid.
  const fs::path latin1 = fixtures::write_file(dir / "latin1.txt", "caf\xE9.pdf\n");
  fs::create_directory(dir / "folder");
  struct Case {
    fs::path path;
    std::string text_or_error;
    bool ok;
  };
  // The good text comes back with its carriage return: reading changes nothing, and line endings
  // are left to the parser. The last two cases expect the system's own wording and error number.
  const Case cases[] = {
      {good, "a.pdf\r\nñ.pdf\n", true},
      {latin1, "the file is not valid UTF-8 text", false},
      {dir / "missing.txt", "No such file or directory (os error 2)", false},
      {dir / "folder", "Is a directory (os error 21)", false},
  };
  for (const Case& c : cases) {
    const auto read = read_list_file(c.path);
    // Must be fatal: the next line reads either the value or the error, depending on ok(), and the
    // wrong one may not be there.
    ASSERT_EQ(read.ok(), c.ok) << c.path;
    EXPECT_EQ(read.ok() ? *read : read.error().detail(), c.text_or_error) << c.path;
  }
}

}  // namespace
}  // namespace vintrelsheaf
