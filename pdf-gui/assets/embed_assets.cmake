# Turns the files of pdf-gui/assets into a C++ source that holds their bytes, so the program reads
# no image file at run time. Called at build time with
#   -DINPUT_DIR=<the assets folder> -DFILES=<file names, comma-separated> -DOUTPUT=<generated .cpp>

string(REPLACE "," ";" files "${FILES}")

set(arrays "")
set(entries "")
set(index 0)
foreach(file IN LISTS files)
  file(READ "${INPUT_DIR}/${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR byte_count "${hex_length} / 2")
  # One byte per element; a trailing 0 keeps the array non-empty for an empty file.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "constexpr std::uint8_t asset_${index}[] = {\n    ${bytes}0x00};\n\n")
  string(APPEND entries "      {\"${file}\", {asset_${index}, ${byte_count}}},\n")
  math(EXPR index "${index} + 1")
endforeach()

# A folder without files still gives a source that compiles.
if(entries STREQUAL "")
  set(body "  return {};\n")
else()
  set(body "  static const EmbeddedAsset assets[] = {\n${entries}  };\n  return assets;\n")
endif()

set(source "// Generated at build time from pdf-gui/assets; edit the files there instead.
#include \"app/base/embedded_assets.hpp\"

namespace vintrelsheaf {
namespace {

${arrays}}  // namespace

std::span<const EmbeddedAsset> embedded_assets() {
${body}}

}  // namespace vintrelsheaf
")

file(WRITE "${OUTPUT}" "${source}")
