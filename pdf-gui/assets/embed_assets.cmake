# Turns the SVG icons into a C++ source that holds their text, so the program reads no asset
# file at run time. Called at build time with
#   -DFILES=<a.svg,b.svg,...> -DOUTPUT=<generated .cpp>

string(REPLACE "," ";" files "${FILES}")

set(entries "")
foreach(file IN LISTS files)
  get_filename_component(name "${file}" NAME)
  file(READ "${file}" content)
  string(APPEND entries "      {\"${name}\", R\"svg_asset(${content})svg_asset\"},\n")
endforeach()

file(WRITE "${OUTPUT}" "// Generated at build time from pdf-gui/assets; edit the asset files instead.
#include \"widgets/embedded_assets.hpp\"

namespace vintrelsheaf {

std::span<const EmbeddedAsset> embedded_assets() {
  static const EmbeddedAsset assets[] = {
${entries}  };
  return assets;
}

}  // namespace vintrelsheaf
")
