#pragma once
// The settings file "settings.ini" beside the running executable: [appearance] language, theme,
// startup_tool; [advanced] batch_concurrency; [output] pdf_version, compression, output_directory,
// overwrite, discard_bookmarks, default_prefix. Reads never fail: whatever cannot be read gives
// its default. Every write reads the file first, so other sections and keys remain.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "app/base/types.hpp"

namespace vintrelsheaf {

inline constexpr std::string_view settings_file_name = "settings.ini";

// The running executable's path as the system gives it (/proc/self/exe); nothing when unknown.
std::optional<std::filesystem::path> executable_path();

// Where "settings.ini" lives: beside the executable; nothing when the executable's path is unknown
// or has no parent directory.
std::optional<std::filesystem::path> settings_path();

// Lets tests put the settings file in `directory` instead of beside the executable; an empty path
// means there is no settings path at all, and std::nullopt brings back the executable's directory.
void override_settings_directory(std::optional<std::filesystem::path> directory);

// The output defaults: prefix "Vintrelsheaf_", document directory, no overwrite, bookmarks kept,
// Compress, PDF 1.5.
OutputSettings default_output_settings();

// The [output] section read now from the file, each missing or unrecognised value at its default;
// the settings changes queued before the call are in the file by then.
OutputSettings load_output_settings();

// Every setting read now from the file (the file read once), each missing or unrecognised value at
// its default: English, Light, Extract, Auto and the output defaults. Sets no process-wide value;
// the caller applies the locale, theme flag and worker count.
AppSettings load_app_settings();

enum class SaveOutcome : std::uint8_t {
  Saved,
  NoSettingsPath,          // nothing written
  ExistingFileUnreadable,  // the file exists but cannot be read or parsed; left untouched
  WriteFailed,             // the file is left as it was
  // The value would read back different (it has a `value_fault`), so it is not written and the
  // file keeps the value it held.
  ValueRefused,
};

// Writes one key; a value with a `value_fault` is refused, since the next start would read back
// something else, and a section or key name that the file form cannot hold is not written.
SaveOutcome save_setting(std::string_view section, std::string_view key, std::string_view value);

// Writes the six [output] keys. A prefix with a `value_fault` is refused: the five others are
// written, the file keeps its prefix, and the outcome is ValueRefused.
SaveOutcome save_output_settings(const OutputSettings& settings);

}  // namespace vintrelsheaf
