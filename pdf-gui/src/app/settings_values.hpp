#pragma once
// How each setting is written in the settings file and read back. Values are fixed English texts
// whatever the display language. Reads take the value trimmed and compare it exactly and
// case-sensitively, except "auto" and the booleans; an unrecognised value gives nothing, and the
// caller keeps its default.

#include <optional>
#include <string_view>

#include "app/base/types.hpp"
#include "pdf_core/options.hpp"

namespace vintrelsheaf {

// "true", "1", "yes" / "false", "0", "no" in any ASCII letter case, after trimming.
std::optional<bool> parse_bool(std::string_view text);
// "en" or "es".
std::optional<Language> parse_language(std::string_view text);
// "Light" or "Dark".
std::optional<Theme> parse_theme(std::string_view text);
// One of the seven tool names "Merge" ... "Optimize".
std::optional<Tab> parse_startup_tool(std::string_view text);
// An optional "+" and decimal digits whose number is 1 to 8 give that count; anything else,
// "auto" in any case included, gives Auto.
BatchConcurrency parse_batch_concurrency(std::string_view text);
// "1.3" ... "2.0".
std::optional<pdf_core::PdfVersion> parse_pdf_version(std::string_view text);
// "Compress", "Neutral" or "Uncompress".
std::optional<pdf_core::Compression> parse_compression(std::string_view text);
// "Manual" or "DocumentDirectory".
std::optional<OutputDirectoryMode> parse_output_directory(std::string_view text);

// The written texts, which the reads above recognise.
std::string_view setting_text(Language language);
std::string_view setting_text(Theme theme);
std::string_view setting_text(Tab startup_tool);
std::string setting_text(BatchConcurrency concurrency);
std::string_view setting_text(pdf_core::PdfVersion version);
std::string_view setting_text(pdf_core::Compression compression);
std::string_view setting_text(OutputDirectoryMode mode);
std::string_view setting_text(bool value);

}  // namespace vintrelsheaf
