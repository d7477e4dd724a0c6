#pragma once
// The files of pdf-gui/assets (icons and images of the window), built into the program at compile
// time and looked up by their file names.

#include <cstdint>
#include <span>
#include <string_view>

namespace vintrelsheaf {

struct EmbeddedAsset {
  std::string_view name;                // the file name, "chevron_down.svg"
  std::span<const std::uint8_t> bytes;  // the file's bytes
};

// Every asset, in file-name order; the views live as long as the process.
std::span<const EmbeddedAsset> embedded_assets();

// The bytes of the asset called `name`, empty when there is no such file.
std::span<const std::uint8_t> embedded_asset(std::string_view name);

}  // namespace vintrelsheaf
