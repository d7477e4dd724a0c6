#include "app/base/format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "main/translation/translations.hpp"

namespace vintrelsheaf {

std::string format_fixed(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 17);
  // Large enough for the longest fixed form of a double (309 digits) with its sign and decimals.
  char buffer[352];
  // std::to_chars never consults a locale, unlike printf and iostreams.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc{}) return {};
  return std::string(buffer, result.ptr);
}

std::string format_file_size(std::uint64_t size) {
  constexpr std::uint64_t kib = 1024;
  constexpr std::uint64_t mib = 1024 * 1024;
  if (size < kib) return tr("format.size_b", {{"size", size}});
  if (size < mib) return tr("format.size_kb", {{"size", size / kib}});
  const double megabytes = std::ldexp(static_cast<double>(size), -20);
  return tr("format.size_mb", {{"size", format_fixed(megabytes, 1)}});
}

std::string format_page_count(std::uint32_t total) { return tr("table.total_pages", {{"total", total}}); }

}  // namespace vintrelsheaf
