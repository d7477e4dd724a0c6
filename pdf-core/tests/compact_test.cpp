/*
 * Checks the compact string, vector and PDF object types against plain standard values. Sample
 * texts go through copies, moves and assignments in pairs, and vector changes are repeated on a
 * std::vector that serves as the model. The vector steps build on one another, so a new step must
 * change both containers. The last test edits a copied stream object and looks for the edit in its
 * source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf_core/compact.hpp"
#include "pdf_core/model.hpp"

namespace pdf_core {
namespace {

// Texts on both sides of the in-place limit, with bytes a flag could be confused with.
std::vector<std::string> sample_texts() {
  // Lengths 14, 15 and 16 step across the limit one byte at a time. The text with a zero byte
  // needs its explicit length of 10, since a plain literal would end after "nul".
  return {"",
          "a",
          std::string(14, 'x'),
          std::string(15, '\xff'),
          std::string(16, '\x80'),
          std::string("nul\0inside", 10),
          std::string(300, 'q') + '\xff'};
}

TEST(CompactString, KeepsEveryTextThroughCopiesAndMoves) {
  for (const std::string& text : sample_texts()) {
    SCOPED_TRACE(text.size());
    CompactString held(text);
    EXPECT_EQ(held.view(), text);
    EXPECT_EQ(held.size(), text.size());
    EXPECT_EQ(held.empty(), text.empty());

    CompactString copy(held);
    EXPECT_EQ(copy.view(), text);
    EXPECT_EQ(held.view(), text);
    if (!text.empty()) {
      // Equal pointers would mean that the copy shares its bytes with the source. Empty texts are
      // left out, having no bytes to share.
      EXPECT_NE(static_cast<const void*>(copy.data()), static_cast<const void*>(held.data()));
    }

    CompactString moved(std::move(copy));
    EXPECT_EQ(moved.view(), text);
    EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from text is empty

    // Assignment over texts held either way, and onto itself.
    for (const std::string& other : sample_texts()) {
      CompactString target(other);
      // The target already holds another sample, so the nested loops cover each pairing of old and
      // new text, such as 300 bytes replaced by one.
      target = held;
      EXPECT_EQ(target.view(), text);
      CompactString source(other);
      target = std::move(source);
      EXPECT_EQ(target.view(), other);
    }
    // Through the alias both sides of each assignment are one object; an operator that released
    // its old text before reading the source would lose it here.
    CompactString& same = moved;
    moved = same;
    EXPECT_EQ(moved.view(), text);
    moved = std::move(same);
    EXPECT_EQ(moved.view(), text);
  }
}

TEST(CompactString, ComparesAsItsText) {
  const CompactString a("Annots");
  EXPECT_TRUE(a == std::string_view("Annots"));
  EXPECT_FALSE(a == std::string_view("Annot"));
  EXPECT_TRUE(a < std::string_view("B"));
  EXPECT_TRUE(CompactString(std::string(20, 'z')) > std::string_view("a"));
}

TEST(CompactVector, GrowsInsertsAndErasesLikeAVector) {
  CompactVector<CompactString> items;
  std::vector<std::string> expected;
  // A size mismatch returns from this lambda alone, before the loop could index past the shorter
  // vector; the test itself goes on.
  const auto same = [&] {
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(items[i].view(), expected[i]) << i;
  };
  for (int i = 0; i < 40; ++i) {
    const std::string text = std::to_string(i) + std::string(i % 3 == 0 ? 20 : 0, '.');
    items.push_back(CompactString(text));
    expected.push_back(text);
  }
  same();
  // An item of the vector itself, pushed as the vector grows.
  while (items.size() < items.capacity()) {
    items.push_back(items.back());
    expected.push_back(expected.back());
  }
  // The vector is full now, so this push has to grow it while its argument still refers to an item
  // in the old storage.
  items.push_back(items[0]);
  expected.push_back(expected[0]);
  same();

  items.insert(items.begin() + 3, CompactString("inserted, and long enough for the heap"));
  expected.insert(expected.begin() + 3, "inserted, and long enough for the heap");
  const std::vector<std::string> more{"m1", "m2 long enough for the heap too"};
  items.insert(items.begin() + 1, more.begin(), more.end());
  expected.insert(expected.begin() + 1, more.begin(), more.end());
  same();

  items.erase(items.begin() + 2, items.begin() + 10);
  expected.erase(expected.begin() + 2, expected.begin() + 10);
  items.erase(items.begin());
  expected.erase(expected.begin());
  same();

  items.resize(5);
  expected.resize(5);
  same();
  items.resize(8);
  expected.resize(8);
  same();

  CompactVector<CompactString> copy(items);
  EXPECT_TRUE(copy == items);
  copy.back() = CompactString("changed");
  EXPECT_FALSE(copy == items);
  same();

  // Asking for more than the present capacity forces growth, and the capacity must then be exactly
  // the number asked for, not rounded up.
  const std::size_t wanted = items.capacity() + 37;
  items.reserve(wanted);
  EXPECT_EQ(items.capacity(), wanted);
  same();
  items.shrink_to_fit();
  EXPECT_EQ(items.capacity(), items.size());
  same();
  items.clear();
  EXPECT_TRUE(items.empty());
}

TEST(CompactModel, StreamCopiesAreDeepAndDictionariesKeepTheirOrder) {
  PdfStream stream;
  stream.dict.set("Length", PdfObject::integer(3));
  stream.dict.set("Filter", PdfName{"FlateDecode"});
  PdfObject original(std::move(stream));
  PdfObject copy = original;
  ASSERT_TRUE(copy.is_stream());
  copy.as_stream()->dict.set("Filter", PdfName{"A name longer than fifteen bytes"});
  // A null value is stored like any other: the key shows up in the list below, after the two older
  // ones. Replacing Filter keeps its second place.
  copy.as_stream()->dict.set("DecodeParms", PdfObject::null());
  EXPECT_EQ(original.as_stream()->dict.get_name("Filter"), "FlateDecode");
  EXPECT_EQ(original.as_stream()->dict.size(), 2u);
  EXPECT_FALSE(copy == original);

  std::vector<std::string> keys;
  for (const DictEntry& entry : copy.as_stream()->dict) keys.push_back(entry.key.str());
  EXPECT_EQ(keys, (std::vector<std::string>{"Length", "Filter", "DecodeParms"}));

  PdfObject moved = std::move(copy);
  EXPECT_TRUE(moved.is_stream());
}

}  // namespace
}  // namespace pdf_core
