#include "operations/prefetch.hpp"

#include <gtest/gtest.h>

#include <atomic>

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
