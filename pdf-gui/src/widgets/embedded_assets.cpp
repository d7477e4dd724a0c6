/*
 * Finds a built-in asset by a linear scan for the exact name.
 */
#include "widgets/embedded_assets.hpp"

namespace vintrelsheaf {

std::string_view embedded_asset(std::string_view name) {
  for (const EmbeddedAsset& asset : embedded_assets())
    if (asset.name == name) return asset.bytes;
  return {};
}

}  // namespace vintrelsheaf
