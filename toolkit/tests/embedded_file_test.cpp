// Files built in by toolkit_embed_files (tests/CMakeLists.txt).
#include "toolkit/embedded_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkit::embedding_test {

// Compares two tables of embedded files with the names and bytes expected of them. Entries are
// checked by position and again through find_embedded_file(), which returns the bytes for an exact
// name and an empty span for an unknown one.
std::span<const EmbeddedFile> embedded_test_files();
std::span<const EmbeddedFile> renamed_test_files();

namespace {

std::string text(std::span<const unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(EmbeddedFiles, HoldEveryFileByNameInTheOrderGiven) {
  struct Case {
    std::string name;
    // A std::string with an explicit length can hold the zero byte that starts the second case;
    // built from the bare literal it would stop there and be empty.
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"plain.txt", "plain text\n"},
      {"two words \"quoted\".bin", std::string("\x00\xff\"\\\n\x01", 6)},
      {"empty", ""},
  };
  const auto files = embedded_test_files();
  // Stops the test on a mismatch, before the loop indexes files by the positions of cases.
  ASSERT_EQ(files.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(files[i].name, cases[i].name);
    EXPECT_EQ(text(files[i].bytes), cases[i].bytes);
    // A zero byte follows, outside the file's bytes.
    EXPECT_EQ(files[i].bytes.data()[files[i].bytes.size()], 0);
    EXPECT_EQ(text(find_embedded_file(files, cases[i].name)), cases[i].bytes);
  }
  EXPECT_TRUE(find_embedded_file(files, "missing.txt").empty());
  // The start of a name is not enough to match "plain.txt".
  EXPECT_TRUE(find_embedded_file(files, "plain").empty());
}

TEST(EmbeddedFiles, TakeTheNamesGiven) {
  const auto files = renamed_test_files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "first");
  EXPECT_EQ(text(files[0].bytes), "plain text\n");
  EXPECT_EQ(files[1].name, "second");
  EXPECT_TRUE(files[1].bytes.empty());
  EXPECT_TRUE(find_embedded_file(files, "plain.txt").empty());
}

}  // namespace
}  // namespace toolkit::embedding_test
