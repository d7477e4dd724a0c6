/*
 * Reads a count strictly, giving none instead of a partial or wrapped number.
 */
#include "panels/single_input/count_text.hpp"

#include <charconv>

#include "pdf_core/page_ranges.hpp"

namespace vintrelsheaf {

std::optional<std::uint32_t> read_count(std::string_view text) {
  std::string_view digits = pdf_core::trim_unicode(text);
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  // Only one plus was removed, so "++5" stops here, as does "-5".
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // 4294967296 overflows the type and yields none.
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace vintrelsheaf
