#pragma once
// Sizes, page totals and decimal numbers as window texts. Numbers are written with "." as the
// decimal point and no digit grouping in every language, whatever the process locale says.

#include <cstdint>
#include <string>

namespace vintrelsheaf {

// "%{size} B" below 1024 bytes, "%{size} KB" (whole KiB, rounded down) below 1 MiB, else
// "%{size} MB" with one decimal, rounded to the nearest tenth with ties to even; translated.
std::string format_file_size(std::uint64_t size);

// The translated "table.total_pages" with the total in decimal digits.
std::string format_page_count(std::uint32_t total);

// `value` with exactly `decimals` digits after the point (0 to 17), rounded to nearest with ties to
// even, independent of any locale: format_fixed(37.25, 1) is "37.2".
std::string format_fixed(double value, int decimals);

}  // namespace vintrelsheaf
