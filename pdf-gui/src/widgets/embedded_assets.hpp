#pragma once
// The files of pdf-gui/assets, built into the program at compile time.

#include <span>
#include <string_view>

namespace vintrelsheaf {

struct EmbeddedAsset {
  std::string_view name;   // the file name, e.g. "padlock_closed.svg"
  std::string_view bytes;  // the file's contents
};

// Every built-in asset; the views live as long as the process.
std::span<const EmbeddedAsset> embedded_assets();

// The contents of the asset with this file name, or empty when none is built in.
std::string_view embedded_asset(std::string_view name);

}  // namespace vintrelsheaf
