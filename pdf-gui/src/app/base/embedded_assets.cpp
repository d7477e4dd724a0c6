/*
 * Looks the name up in the built-in table on each call.
 */
#include "app/base/embedded_assets.hpp"

namespace vintrelsheaf {

std::span<const std::uint8_t> embedded_asset(std::string_view name) {
  return toolkit::find_embedded_file(embedded_assets(), name);
}

}  // namespace vintrelsheaf
