#pragma once
// What a page shows of a running operation: the status line of each progress event, the bar it
// moves, the byte counts inside those lines, and the size saving of an optimized file.

#include <cstdint>
#include <optional>
#include <string>

#include "pdf_core/progress.hpp"
#include "widgets/run_state.hpp"

namespace vintrelsheaf {

// The translated status line of an event; none for FileDone, FileFailed and Finished. A Status
// event's own text is shown as it came.
std::optional<std::string> progress_text(const pdf_core::ProgressEvent& event);

// Sets the status line from the event (when it has one) and moves the bar: counted events raise it
// towards their fraction, never back and never to 1; file starts, status lines and byte counts of
// unknown size pulse it by 0.04 up to 0.95. The error flag is left as it is.
void apply_progress(const pdf_core::ProgressEvent& event, std::optional<std::string>& status_text,
                    float& progress_value);

// The same on a page's running state; a cancelled run's late events change nothing.
void apply_progress(RunState& run, const pdf_core::ProgressEvent& event);

// "512 B", "1.5 KB", "3.0 MB": multiples of 1024, one decimal, the same in every language.
std::string format_byte_count(std::uint64_t bytes);

// The share of the original size that the optimized file saved, in percent (0 when it grew or the
// original was empty); none before the file was optimized.
std::optional<double> reduction_percent(std::uint64_t original_size, std::optional<std::uint64_t> optimized_size);

}  // namespace vintrelsheaf
