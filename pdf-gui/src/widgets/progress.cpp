/*
 * Turns an operation's progress events into a status line and a bar value. Applying an event first
 * asks for its text, then visits the event again to move the bar. The RunState overload checks for
 * cancellation and then forwards to the plain one. Byte counts inside the lines share one
 * formatter, while the size saving is computed independently of any event.
 */
#include "widgets/progress.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "app/base/format.hpp"
#include "main/translation/translations.hpp"

namespace vintrelsheaf {

namespace ev = pdf_core::event;

namespace {

constexpr float pulse_step = 0.04f;
constexpr float pulse_ceiling = 0.95f;
// Both ceilings stay below 1, so that a full bar is left to end_run_with_result.
constexpr float counted_ceiling = 0.99f;

std::string counted_text(std::string_view key, std::uint64_t done, std::uint64_t total) {
  return tr(key, {{"done", done}, {"total", total}});
}

// A counted event raises the bar to its fraction; a bar that is not a number takes the fraction.
void raise_bar(float& bar, std::uint64_t done, std::uint64_t total) {
  // The zero test comes first because 0/0 would give NaN. For example, 30 of 40 gives 0.75, and 40
  // of 40 is held at 0.99.
  const float fraction =
      total == 0 ? 0.0f : std::min(static_cast<float>(done) / static_cast<float>(total), counted_ceiling);
  // NaN needs its own branch: std::max would compare false and keep the NaN for good.
  bar = std::isnan(bar) ? fraction : std::max(bar, fraction);
}

// A bar at 0.93 goes to 0.95, not 0.97.
void pulse_bar(float& bar) { bar = std::min(bar + pulse_step, pulse_ceiling); }

}  // namespace

std::optional<std::string> progress_text(const pdf_core::ProgressEvent& event) {
  return std::visit(
      [](const auto& e) -> std::optional<std::string> {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, ev::FileStarted>) {
          return tr("progress.processing_file", {{"index", e.number}, {"total", e.total}, {"name", e.name}});
        } else if constexpr (std::is_same_v<E, ev::Status>) {
          return e.text;
        } else if constexpr (std::is_same_v<E, ev::Pages>) {
          return counted_text("progress.pages", e.done, e.total);
        } else if constexpr (std::is_same_v<E, ev::Objects>) {
          return counted_text("progress.objects", e.done, e.total);
        } else if constexpr (std::is_same_v<E, ev::Images>) {
          return counted_text("progress.optimizing_images", e.done, e.total);
        } else if constexpr (std::is_same_v<E, ev::BytesWritten>) {
          // A total of 0 stands for an unknown size, so only the written count is shown.
          if (e.total == 0) return tr("progress.bytes_written", {{"done", format_byte_count(e.done)}});
          return tr("progress.bytes_of",
                    {{"done", format_byte_count(e.done)}, {"total", format_byte_count(e.total)}});
        } else {
          return std::nullopt;  // FileDone, FileFailed, Finished
        }
      },
      event);
}

void apply_progress(const pdf_core::ProgressEvent& event, std::optional<std::string>& status_text,
                    float& progress_value) {
  // An event without text leaves the previous line standing.
  if (auto text = progress_text(event)) status_text = std::move(*text);
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, ev::Pages> || std::is_same_v<E, ev::Objects> ||
                      std::is_same_v<E, ev::Images>) {
          raise_bar(progress_value, e.done, e.total);
        } else if constexpr (std::is_same_v<E, ev::BytesWritten>) {
          if (e.total == 0) {
            // With no total there is no fraction; raise_bar would compute 0 and the bar would
            // stand still.
            pulse_bar(progress_value);
          } else {
            raise_bar(progress_value, e.done, e.total);
          }
        } else if constexpr (std::is_same_v<E, ev::FileStarted> || std::is_same_v<E, ev::Status>) {
          pulse_bar(progress_value);
        }
        // FileDone, FileFailed and Finished leave the bar where it is.
      },
      event);
}

void apply_progress(RunState& run, const pdf_core::ProgressEvent& event) {
  if (ignores_run_messages(run)) return;
  apply_progress(event, run.status_text, run.progress_value);
}

std::string format_byte_count(std::uint64_t bytes) {
  constexpr std::uint64_t kib = 1024;
  constexpr std::uint64_t mib = 1024 * 1024;
  // The largest unit is tested first; 1536 bytes fails the MB test and becomes "1.5 KB".
  if (bytes >= mib) return format_fixed(static_cast<double>(bytes) / static_cast<double>(mib), 1) + " MB";
  if (bytes >= kib) return format_fixed(static_cast<double>(bytes) / static_cast<double>(kib), 1) + " KB";
  return std::to_string(bytes) + " B";
}

std::optional<double> reduction_percent(std::uint64_t original_size, std::optional<std::uint64_t> optimized_size) {
  if (!optimized_size) return std::nullopt;
  if (original_size == 0) return 0.0;
  // The sizes are unsigned, so subtracting a larger optimized size would wrap to a huge number.
  // From 800 to 600 bytes, 200 are saved, which gives 25 percent.
  const std::uint64_t saved = original_size >= *optimized_size ? original_size - *optimized_size : 0;
  return static_cast<double>(saved) / static_cast<double>(original_size) * 100.0;
}

}  // namespace vintrelsheaf
