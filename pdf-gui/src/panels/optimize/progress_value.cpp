/*
 * Turns a progress event into a bar position. optimize_step_weight places the event within one
 * file's share, and optimize_progress_value adds that part to the shares of the files already
 * done. The sum is capped at 0.99, and the bar takes it only when it is larger than the current
 * value. A run without files skips the weights and pulses instead.
 */
#include "panels/optimize/progress_value.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <type_traits>
#include <variant>

namespace vintrelsheaf {
namespace {

namespace ev = pdf_core::event;

constexpr float pulse_step = 0.04f;
constexpr float pulse_ceiling = 0.95f;
constexpr float ceiling = 0.99f;

// A counted step: `base` at its start, `base + span` once every item is done; `base` when the
// total is not known.
float counted(float base, float span, std::uint64_t done, std::uint64_t total) {
  // Also keeps the division below away from zero.
  if (total == 0) return base;
  // The cap holds the step inside its span when done exceeds total. Pages 5 of 10 gives 0.15 +
  // 0.20 * 0.5 = 0.25.
  return base + span * std::min(static_cast<float>(done) / static_cast<float>(total), 1.0f);
}

struct StatusStep {
  std::string_view prefix;
  float weight;
};

// The core's English status lines by the step they begin, tested in this order.
constexpr std::array<StatusStep, 5> status_steps{{{"Saving", 0.92f},
                                                  {"Rebuilding", 0.78f},
                                                  {"Optimizing images", 0.55f},
                                                  {"Compressing page", 0.45f},
                                                  {"Removing", 0.25f}}};
constexpr float other_status = 0.10f;

float status_weight(std::string_view text) {
  // The first matching prefix wins and the match is case-sensitive; a text that matches none gets
  // 0.10.
  for (const StatusStep& step : status_steps)
    if (text.starts_with(step.prefix)) return step.weight;
  return other_status;
}

}  // namespace

float optimize_step_weight(const pdf_core::ProgressEvent& event) {
  return std::visit(
      [](const auto& e) -> float {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, ev::Pages>) {
          return counted(0.15f, 0.20f, e.done, e.total);
        } else if constexpr (std::is_same_v<E, ev::Objects>) {
          return counted(0.40f, 0.15f, e.done, e.total);
        } else if constexpr (std::is_same_v<E, ev::Images>) {
          return counted(0.55f, 0.25f, e.done, e.total);
        } else if constexpr (std::is_same_v<E, ev::BytesWritten>) {
          // An unknown total stands inside the writing span instead of at its base of 0.80; a
          // known one at half gives 0.80 + 0.19 * 0.5 = 0.895.
          return e.total == 0 ? 0.85f : counted(0.80f, 0.19f, e.done, e.total);
        } else if constexpr (std::is_same_v<E, ev::Status>) {
          return status_weight(e.text);
        } else {
          return 0.0f;  // FileStarted; the results and Finished have no step
        }
      },
      event);
}

float optimize_progress_value(float current, std::size_t files, std::size_t done,
                              const pdf_core::ProgressEvent& event) {
  // Returns before the divisions by files. From 0.94 the pulse stops at 0.95 instead of reaching
  // 0.98.
  if (files == 0) return std::min(current + pulse_step, pulse_ceiling);
  const float share = static_cast<float>(done) / static_cast<float>(files);
  // `done` already counts this file, so no step is added: the second result of four files gives
  // 0.5.
  if (std::holds_alternative<ev::FileDone>(event) || std::holds_alternative<ev::FileFailed>(event))
    return std::max(current, std::min(share, ceiling));
  // With 1 of 4 files done, Images 5 of 10 weighs 0.675, so the bar stands at 0.25 + 0.675 / 4,
  // about 0.419. An event with a lower weight than the one before leaves the bar where it is.
  return std::max(current, std::min(share + optimize_step_weight(event) / static_cast<float>(files), ceiling));
}

}  // namespace vintrelsheaf
