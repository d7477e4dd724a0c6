// Status lines and the bar of progress events, byte counts and the size saving of a file.
#include "widgets/progress.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "main/translation/translations.hpp"
#include "panels/optimize/row.hpp"
#include "pdf_core/file_info.hpp"

namespace vintrelsheaf {
namespace {

namespace ev = pdf_core::event;
using pdf_core::ProgressEvent;

// The language set by set_locale outlives a test, and two tests here leave it at Spanish. TearDown
// also runs after a failed check, so tests that expect English lines without choosing a language
// do not depend on what ran before them.
class ProgressTest : public ::testing::Test {
 protected:
  void TearDown() override { set_locale(Language::English); }
};

TEST_F(ProgressTest, EveryEventHasItsLine) {
  struct Case {
    ProgressEvent event;
    std::optional<std::string> english;
    std::optional<std::string> spanish;
  };
  // An empty optional means the event has no line. Status text passes through untranslated. A byte
  // total of 0 stands for an unknown size and drops the "of" part, while images at 0 of 0 keep it.
  const Case cases[] = {
      {ev::FileStarted{"a.pdf", 2, 5}, "Processing file 2 of 5: a.pdf", "Procesando el archivo 2 de 5: a.pdf"},
      {ev::FileDone{"a.pdf", 2}, std::nullopt, std::nullopt},
      {ev::FileFailed{"a.pdf", "boom", 2}, std::nullopt, std::nullopt},
      {ev::Status{"Writing merged PDF…"}, "Writing merged PDF…", "Writing merged PDF…"},
      {ev::Pages{3, 10}, "Processing pages (3 of 10)…", "Procesando páginas (3 de 10)…"},
      {ev::Objects{1000000, 12345678}, "Processing objects (1000000 of 12345678)…",
       "Procesando objetos (1000000 de 12345678)…"},
      {ev::Images{0, 0}, "Optimizing images (0 of 0)…", "Optimizando imágenes (0 de 0)…"},
      {ev::BytesWritten{1536, 3145728}, "Writing output (1.5 KB of 3.0 MB)…",
       "Escribiendo la salida (1.5 KB de 3.0 MB)…"},
      {ev::BytesWritten{2048, 0}, "Writing output (2.0 KB)…", "Escribiendo la salida (2.0 KB)…"},
      {ev::Finished{}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    set_locale(Language::English);
    EXPECT_EQ(progress_text(c.event), c.english) << "event " << c.event.index();
    set_locale(Language::Spanish);
    EXPECT_EQ(progress_text(c.event), c.spanish) << "event " << c.event.index();
  }
}

// The bar after each event of a sequence, starting from `start`.
std::vector<float> bar_after(float start, const std::vector<ProgressEvent>& events) {
  // The status line is required by apply_progress but dropped here. The bar is carried over by
  // reference, so each event builds on the value the previous one left.
  std::optional<std::string> status;
  float bar = start;
  std::vector<float> bars;
  for (const ProgressEvent& e : events) {
    apply_progress(e, status, bar);
    bars.push_back(bar);
  }
  return bars;
}

TEST_F(ProgressTest, PulsesClimbBy4PercentAndStopAt95) {
  // Steps of 0.04 reach 0.92 at the 23rd pulse; the 24th would give 0.96 and is held at 0.95.
  const std::vector<float> bars = bar_after(0.0f, std::vector<ProgressEvent>(26, ev::Status{"…"}));
  EXPECT_FLOAT_EQ(bars[0], 0.04f);
  EXPECT_FLOAT_EQ(bars[1], 0.08f);
  EXPECT_LT(bars[22], 0.95f);
  EXPECT_EQ(bars[23], 0.95f) << "the 24th pulse";
  EXPECT_EQ(bars[25], 0.95f);
  // File starts and byte counts of unknown size pulse too.
  EXPECT_FLOAT_EQ(bar_after(0.5f, {ev::FileStarted{"a", 1, 2}})[0], 0.54f);
  EXPECT_FLOAT_EQ(bar_after(0.5f, {ev::BytesWritten{2048, 0}})[0], 0.54f);
}

TEST_F(ProgressTest, CountedEventsRaiseTheBarButNeverToFullOrBack) {
  struct Case {
    const char* label;
    float start;
    std::vector<ProgressEvent> events;
    float expected;
  };
  // A counted event takes done/total, capped at 0.99, and keeps the old bar if that is higher: 7
  // of 5 is 1.4 and becomes 0.99, while 10 of 100 is 0.1 and leaves 0.5 alone. A total of 0 gives
  // no fraction. A pulse can lower the bar, since 0.99 + 0.04 is cut to 0.95. NaN compares false
  // with everything, so the fraction has to win or the bar would stay NaN.
  const Case cases[] = {
      {"all pages done stays short of full", 0.0f, {ev::Pages{50, 50}}, 0.99f},
      {"a pulse after it lowers to 95", 0.0f, {ev::Pages{50, 50}, ev::Status{"Saving"}}, 0.95f},
      {"never back", 0.5f, {ev::Pages{10, 100}}, 0.5f},
      {"nothing of nothing", 0.3f, {ev::Pages{0, 0}}, 0.3f},
      {"objects", 0.0f, {ev::Objects{1, 4}}, 0.25f},
      {"images beyond their total", 0.0f, {ev::Images{7, 5}}, 0.99f},
      {"bytes of a known size", 0.0f, {ev::BytesWritten{1536, 3145728}}, 1536.0f / 3145728.0f},
      {"not a number takes the fraction", std::numeric_limits<float>::quiet_NaN(), {ev::Pages{1, 2}}, 0.5f},
      {"file results leave it", 0.42f, {ev::FileDone{"a", 1}, ev::FileFailed{"b", "x", 2}, ev::Finished{}}, 0.42f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bar_after(c.start, c.events).back(), c.expected) << c.label;
  }
}

TEST_F(ProgressTest, EventsWithoutALineKeepTheStatusAndNoEventTouchesTheErrorFlag) {
  RunState run;
  start_run(run);
  // Both fields are set after start_run so that starting cannot overwrite them, and the error flag
  // is true so that an event clearing it would show.
  run.status_text = "earlier line";
  run.status_is_error = true;
  apply_progress(run, ev::FileDone{"a.pdf", 1});
  apply_progress(run, ev::FileFailed{"a.pdf", "boom", 1});
  EXPECT_EQ(run.status_text, "earlier line");
  apply_progress(run, ev::Pages{1, 4});
  EXPECT_EQ(run.status_text, "Processing pages (1 of 4)…");
  EXPECT_TRUE(run.status_is_error);
  EXPECT_EQ(run.progress_value, 0.25f);
}

TEST_F(ProgressTest, ACancelledRunsLateEventsChangeNothing) {
  RunState run;
  start_run(run);
  apply_progress(run, ev::Pages{1, 2});
  // Cancelling writes its own line and empties the bar. Without the guard, the two events below
  // would bring the bar to 0.95 and replace the line.
  cancel_run(run);
  apply_progress(run, ev::Pages{2, 2});
  apply_progress(run, ev::Status{"Writing merged PDF…"});
  EXPECT_EQ(run.status_text, "Operation cancelled.");
  EXPECT_EQ(run.progress_value, 0.0f);
}

TEST_F(ProgressTest, ByteCountsUseBinaryMultiplesWithOneDecimal) {
  struct Case {
    std::uint64_t bytes;
    const char* text;
  };
  // The unit is chosen before rounding: 1048575 is still below 1 MB, so it shows as 1024.0 KB. MB
  // is the largest unit, which is why 5 * 1024 MB prints as 5120.0 MB.
  const Case cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KB"},
      {1536, "1.5 KB"},
      {1048575, "1024.0 KB"},
      {1048576, "1.0 MB"},
      {3145728, "3.0 MB"},
      {5368709120, "5120.0 MB"},
      {std::numeric_limits<std::uint64_t>::max(), "17592186044416.0 MB"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_byte_count(c.bytes), c.text) << c.bytes;
  set_locale(Language::Spanish);
  EXPECT_EQ(format_byte_count(1536), "1.5 KB") << "the same in every language";
}

TEST_F(ProgressTest, ReductionIsTheSavedShareOfTheOriginal) {
  struct Case {
    std::uint64_t original;
    std::optional<std::uint64_t> optimized;
    std::optional<double> percent;
  };
  // The result is (original - optimized) / original * 100, so 1000 to 250 saves 75. Growth counts
  // as 0 rather than negative, an original of 0 must not divide by zero, and an absent optimized
  // size gives no percentage.
  const Case cases[] = {
      {1000, 250, 75.0},
      {1000, 1200, 0.0},
      {1000, 1000, 0.0},
      {0, 0, 0.0},
      {0, 10, 0.0},
      {1000, 0, 100.0},
      {1000, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reduction_percent(c.original, c.optimized), c.percent) << c.original;
  }
  OptimizeRow row{250, {}};
  row.info.size = 1000;
  EXPECT_EQ(reduction_percent(row), 75.0) << "a table row: its input's size is the original";
}

}  // namespace
}  // namespace vintrelsheaf
