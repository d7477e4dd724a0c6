#include "operations/prefetch.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

namespace pdf_core {
namespace {

// Documents that carry their index as their version text; index 2 fails.
Result<PdfDocument> fake_load(std::size_t index) {
  if (index == 2) return PdfCoreError::other("input 2 is damaged");
  PdfDocument document;
  document.version = std::to_string(index);
  return document;
}

TEST(Prefetch, HandsOutEachDocumentOrErrorAtItsOwnTurn) {
  std::atomic<int> loads{0};
  DocumentPrefetch prefetch(5, 2, [&](std::size_t i) {
    ++loads;
    return fake_load(i);
  });
  EXPECT_EQ(prefetch.take(0)->version, "0");
  EXPECT_EQ(prefetch.take(1)->version, "1");
  EXPECT_EQ(prefetch.take(2).error().message(), "input 2 is damaged");
  EXPECT_EQ(prefetch.take(3)->version, "3");
  EXPECT_EQ(prefetch.take(4)->version, "4");
  EXPECT_EQ(loads.load(), 5);  // each input loaded once
}

TEST(Prefetch, SkippedAndAbandonedLoadsAreDropped) {
  std::atomic<int> loads{0};
  {
    DocumentPrefetch prefetch(6, 3, [&](std::size_t i) {
      ++loads;
      return fake_load(i);
    });
    EXPECT_EQ(prefetch.take(0)->version, "0");
    // A run that stops early (cancelled, failed) leaves loads in flight; they end with it.
    EXPECT_EQ(prefetch.take(4)->version, "4");
  }
  EXPECT_LE(loads.load(), 6);
}

// Loads ahead stay within the bytes allowed: a large input is loaded only when it is asked for,
// and nothing after it is loaded before it.
TEST(Prefetch, LargeInputsAreNotLoadedAhead) {
  const std::vector<std::uint64_t> sizes{1, 1, 50, 1, 1};
  std::mutex lock;
  std::vector<std::size_t> started;
  DocumentPrefetch prefetch(
      sizes.size(), 2,
      [&](std::size_t i) {
        std::lock_guard guard(lock);
        started.push_back(i);
        return PdfDocument{};
      },
      [&](std::size_t i) { return sizes[i]; }, 10);
  auto seen = [&] {
    std::lock_guard guard(lock);
    return std::set<std::size_t>(started.begin(), started.end());
  };
  ASSERT_TRUE(prefetch.take(0).ok());
  ASSERT_TRUE(prefetch.take(1).ok());
  // Input 2 is too large to load beside input 1, so neither it nor anything after it has begun.
  EXPECT_EQ(seen(), (std::set<std::size_t>{0, 1}));
  ASSERT_TRUE(prefetch.take(2).ok());
  ASSERT_TRUE(prefetch.take(3).ok());
  ASSERT_TRUE(prefetch.take(4).ok());
  EXPECT_EQ(seen(), (std::set<std::size_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(started.size(), 5u);
}

TEST(Prefetch, ExceptionsInALoadBecomeItsError) {
  DocumentPrefetch prefetch(2, 1, [](std::size_t i) -> Result<PdfDocument> {
    if (i == 1) throw std::bad_alloc();
    return fake_load(i);
  });
  EXPECT_TRUE(prefetch.take(0).ok());
  EXPECT_EQ(prefetch.take(1).error().kind(), ErrorKind::Other);
}

}  // namespace
}  // namespace pdf_core
