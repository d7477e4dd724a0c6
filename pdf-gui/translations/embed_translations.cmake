# Turns the language files into a C++ source that holds their bytes, so the program reads no
# translation file at run time. Called at build time with
#   -DINPUT_DIR=<dir of the .txt files> -DLANGUAGES=en,es -DOUTPUT=<generated .cpp>

string(REPLACE "," ";" languages "${LANGUAGES}")

set(arrays "")
set(entries "")
foreach(language IN LISTS languages)
  file(READ "${INPUT_DIR}/${language}.txt" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR byte_count "${hex_length} / 2")
  string(MAKE_C_IDENTIFIER "${language}" name)
  # One byte per element; a trailing 0 keeps the array non-empty for an empty file.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "constexpr unsigned char ${name}_bytes[] = {\n    ${bytes}0x00};\n\n")
  string(APPEND entries
         "      {\"${language}\", {reinterpret_cast<const char*>(${name}_bytes), ${byte_count}}},\n")
endforeach()

set(source "// Generated at build time from pdf-gui/translations; edit the .txt files instead.
#include \"main/translation/translation_sources.hpp\"

namespace vintrelsheaf {
namespace {

${arrays}}  // namespace

std::span<const TranslationSource> translation_sources() {
  static const TranslationSource sources[] = {
${entries}  };
  return sources;
}

}  // namespace vintrelsheaf
")

file(WRITE "${OUTPUT}" "${source}")
