#include "app/base/embedded_assets.hpp"

namespace vintrelsheaf {

std::span<const std::uint8_t> embedded_asset(std::string_view name) {
  for (const EmbeddedAsset& asset : embedded_assets()) {
    if (asset.name == name) return asset.bytes;
  }
  return {};
}

}  // namespace vintrelsheaf
