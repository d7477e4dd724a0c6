#pragma once
// The files of pdf-gui/assets (icons and images of the window), built into the program at compile
// time and looked up by their file names.

#include <cstdint>
#include <span>
#include <string_view>

#include "toolkit/embedded_file.hpp"

namespace vintrelsheaf {

// An asset's file name ("chevron_down.svg") and bytes.
using EmbeddedAsset = toolkit::EmbeddedFile;

// Every asset, in file-name order; the views live as long as the process.
std::span<const EmbeddedAsset> embedded_assets();

// The bytes of the asset called `name`, empty when there is no such file.
std::span<const std::uint8_t> embedded_asset(std::string_view name);

}  // namespace vintrelsheaf
