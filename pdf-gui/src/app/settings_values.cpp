/*
 * Translates setting values between their types and the text in the settings file. Most enums go
 * through a table indexed by the enum's number, read by one helper and written by the other, so
 * both directions agree. PDF versions use the core's own version text in the same way, while
 * booleans and the worker count have their own rules. A parser answers nothing for unknown text,
 * except the worker count's, which answers Auto.
 */
#include "app/settings_values.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "app/ini.hpp"

namespace vintrelsheaf {
namespace {

// The enum value whose written text equals the trimmed `text` exactly.
template <class Enum, std::size_t N>
std::optional<Enum> match(std::string_view text, const std::array<std::string_view, N>& texts) {
  // Blanks around the text are ignored but case counts: " Dark " gives Theme::Dark and "dark"
  // gives nothing.
  text = trim_ini_space(text);
  for (std::size_t i = 0; i < N; ++i) {
    if (texts[i] == text) return static_cast<Enum>(i);
  }
  return std::nullopt;
}

// A value outside the table gets the first text, so the index cannot run past the array.
template <class Enum, std::size_t N>
std::string_view text_of(Enum value, const std::array<std::string_view, N>& texts) {
  const auto index = static_cast<std::size_t>(value);
  return index < N ? texts[index] : texts[0];
}

// The position in each table is the enum's number, so the entries must stand in the order of the
// enum's values, which must run from 0 without gaps. Swapping two entries would change the meaning
// of files already written.
constexpr std::array<std::string_view, 2> language_texts{"en", "es"};
constexpr std::array<std::string_view, 2> theme_texts{"Light", "Dark"};
constexpr std::array<std::string_view, 7> tool_texts{
    tool_name(Tab::Merge),   tool_name(Tab::Split),  tool_name(Tab::Mix),     tool_name(Tab::Rotate),
    tool_name(Tab::Extract), tool_name(Tab::Insert), tool_name(Tab::Optimize)};
constexpr std::array<std::string_view, 3> compression_texts{"Compress", "Neutral", "Uncompress"};
constexpr std::array<std::string_view, 2> directory_texts{"Manual", "DocumentDirectory"};

}  // namespace

// More lenient than the enum parsers: case is ignored and several spellings count, though
// setting_text writes just "true" or "false".
std::optional<bool> parse_bool(std::string_view text) {
  const std::string lower = lower_ascii(trim_ini_space(text));
  if (lower == "true" || lower == "1" || lower == "yes") return true;
  if (lower == "false" || lower == "0" || lower == "no") return false;
  return std::nullopt;
}

std::optional<Language> parse_language(std::string_view text) { return match<Language>(text, language_texts); }

std::optional<Theme> parse_theme(std::string_view text) { return match<Theme>(text, theme_texts); }

std::optional<Tab> parse_startup_tool(std::string_view text) { return match<Tab>(text, tool_texts); }

// One leading plus sign and leading zeros are accepted, so "+4" gives 4 and "07" gives 7. "0",
// "-2", "4.5" and empty text give Auto. For "123" the number goes 1, 12 and then stays 12, which
// is out of range and so Auto.
BatchConcurrency parse_batch_concurrency(std::string_view text) {
  text = trim_ini_space(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return BatchConcurrency::automatic();
  unsigned number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return BatchConcurrency::automatic();
    // Saturate instead of overflowing: any number above 8 means Auto anyway.
    number = number > 8 ? number : number * 10 + static_cast<unsigned>(c - '0');
  }
  if (number < 1 || number > 8) return BatchConcurrency::automatic();
  return BatchConcurrency::count(static_cast<std::uint8_t>(number));
}

std::optional<pdf_core::PdfVersion> parse_pdf_version(std::string_view text) {
  text = trim_ini_space(text);
  // The loop relies on V2_0 being the last version and on the values running from 0 without gaps;
  // a version added after it would not be read back.
  for (std::uint8_t i = 0; i <= static_cast<std::uint8_t>(pdf_core::PdfVersion::V2_0); ++i) {
    const auto version = static_cast<pdf_core::PdfVersion>(i);
    if (pdf_core::version_text(version) == text) return version;
  }
  return std::nullopt;
}

std::optional<pdf_core::Compression> parse_compression(std::string_view text) {
  return match<pdf_core::Compression>(text, compression_texts);
}

std::optional<OutputDirectoryMode> parse_output_directory(std::string_view text) {
  return match<OutputDirectoryMode>(text, directory_texts);
}

std::string_view setting_text(Language language) { return text_of(language, language_texts); }

std::string_view setting_text(Theme theme) { return text_of(theme, theme_texts); }

std::string_view setting_text(Tab startup_tool) { return text_of(startup_tool, tool_texts); }

std::string setting_text(BatchConcurrency concurrency) {
  // The parser has no case for this word: it reads back as Auto because its first letter is not a
  // digit. Past this line `workers` holds a count and may be dereferenced.
  if (concurrency.is_auto()) return "auto";
  return std::to_string(static_cast<unsigned>(*concurrency.workers));
}

std::string_view setting_text(pdf_core::PdfVersion version) { return pdf_core::version_text(version); }

std::string_view setting_text(pdf_core::Compression compression) { return text_of(compression, compression_texts); }

std::string_view setting_text(OutputDirectoryMode mode) { return text_of(mode, directory_texts); }

std::string_view setting_text(bool value) { return value ? "true" : "false"; }

}  // namespace vintrelsheaf
