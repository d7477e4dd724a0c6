#pragma once
// Counts that the single-input pages read from a field: Split's pages per file and Insert's
// repeat interval.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vintrelsheaf {

// The text, trimmed of white space, as an unsigned 32-bit decimal number: an optional "+" and
// digits only. None for anything else, and for a number past 4294967295.
std::optional<std::uint32_t> read_count(std::string_view text);

}  // namespace vintrelsheaf
