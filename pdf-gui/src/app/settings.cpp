/*
 * Keeps the settings in an INI file: a load starts from the defaults and replaces the fields whose
 * text parses, and a save reads the file, sets keys in the document and replaces the file whole.
 * Both sides ask settings_path for the place, which a mutex-guarded override can move or switch
 * off. A value_fault check stands before each save, so that text which would read back different
 * stays out of the file. Loading the output settings first flushes the queued writes; loading the
 * whole set does not.
 */
#include "app/settings.hpp"

#include <mutex>
#include <string>

#include "app/file_io.hpp"
#include "app/ini.hpp"
#include "app/settings_values.hpp"
#include "app/settings_writer.hpp"

namespace vintrelsheaf {
namespace {

namespace fs = std::filesystem;

// `lock` guards `directory`; settings_path builds its result while holding it, so no reference to
// the stored path leaves the lock.
struct DirectoryOverride {
  std::mutex lock;
  std::optional<fs::path> directory;
};

// Built on the first call, so the mutex exists before its first use whatever the order of static
// initialisation.
DirectoryOverride& directory_override() {
  static DirectoryOverride instance;
  return instance;
}

// No settings path and an unreadable file look the same to the callers: both give nothing, and the
// defaults stand.
std::optional<IniDocument> read_settings_document() {
  const auto path = settings_path();
  if (!path) return std::nullopt;
  return read_ini_file(*path);
}

// Replaces each field of `settings` whose key holds a recognised value.
void read_output_settings(const IniDocument& document, OutputSettings& settings) {
  const auto value = [&](std::string_view key) { return document.get("output", key); };
  if (auto text = value("pdf_version")) {
    settings.pdf_version = parse_pdf_version(*text).value_or(settings.pdf_version);
  }
  if (auto text = value("compression")) {
    settings.compression = parse_compression(*text).value_or(settings.compression);
  }
  if (auto text = value("output_directory")) {
    settings.output_directory = parse_output_directory(*text).value_or(settings.output_directory);
  }
  if (auto text = value("overwrite")) {
    settings.overwrite = parse_bool(*text).value_or(settings.overwrite);
  }
  if (auto text = value("discard_bookmarks")) {
    settings.discard_bookmarks = parse_bool(*text).value_or(settings.discard_bookmarks);
  }
  // Text of any kind is a prefix, so there is no parser and no fallback: whatever the key holds
  // replaces the default.
  if (auto text = value("default_prefix")) settings.default_prefix = std::string(*text);
}

// Reads the file, lets `change` set keys in it and writes it back whole.
template <class Change>
SaveOutcome update_settings_file(Change&& change) {
  const auto path = settings_path();
  if (!path) return SaveOutcome::NoSettingsPath;

  IniDocument document;
  std::error_code error;
  const auto status = fs::status(*path, error);
  // A missing file can set `error` too, so not_found is let through: the first save then starts
  // from an empty document. Other errors stop here, since going on would replace a file whose
  // contents are unknown.
  if (error && status.type() != fs::file_type::not_found) return SaveOutcome::ExistingFileUnreadable;
  if (fs::is_regular_file(status)) {
    auto existing = read_ini_file(*path);
    if (!existing) return SaveOutcome::ExistingFileUnreadable;
    document = std::move(*existing);
  }

  // `change` works on the document in memory, so a false result after some keys were set leaves
  // the file untouched.
  if (!change(document)) return SaveOutcome::WriteFailed;
  return replace_file_atomically(*path, document.to_text()) ? SaveOutcome::Saved : SaveOutcome::WriteFailed;
}

}  // namespace

std::optional<fs::path> executable_path() {
  std::error_code error;
  auto path = fs::read_symlink("/proc/self/exe", error);
  if (error || path.empty()) return std::nullopt;
  return path;
}

std::optional<fs::path> settings_path() {
  {
    auto& override_state = directory_override();
    std::lock_guard guard(override_state.lock);
    if (override_state.directory) {
      if (override_state.directory->empty()) return std::nullopt;
      return *override_state.directory / settings_file_name;
    }
  }
  const auto executable = executable_path();
  if (!executable || !executable->has_parent_path()) return std::nullopt;
  return executable->parent_path() / settings_file_name;
}

void override_settings_directory(std::optional<fs::path> directory) {
  auto& override_state = directory_override();
  std::lock_guard guard(override_state.lock);
  override_state.directory = std::move(directory);
}

OutputSettings default_output_settings() { return OutputSettings{}; }

OutputSettings load_output_settings() {
  // A change made on the Settings page may still be on its way to the file.
  flush_settings_writes();
  auto settings = default_output_settings();
  if (const auto document = read_settings_document()) read_output_settings(*document, settings);
  return settings;
}

AppSettings load_app_settings() {
  AppSettings settings;
  const auto document = read_settings_document();
  if (!document) return settings;

  if (auto text = document->get("appearance", "startup_tool")) {
    settings.startup_tool = parse_startup_tool(*text).value_or(settings.startup_tool);
  }
  if (auto text = document->get("appearance", "theme")) {
    settings.theme = parse_theme(*text).value_or(settings.theme);
  }
  if (auto text = document->get("appearance", "language")) {
    settings.language = parse_language(*text).value_or(settings.language);
  }
  if (auto text = document->get("advanced", "batch_concurrency")) {
    // No value_or here: the parser itself gives Auto for text it does not recognise.
    settings.batch_concurrency = parse_batch_concurrency(*text);
  }
  read_output_settings(*document, settings.output);
  return settings;
}

SaveOutcome save_setting(std::string_view section, std::string_view key, std::string_view value) {
  if (value_fault(value)) return SaveOutcome::ValueRefused;
  return update_settings_file([&](IniDocument& document) { return document.set(section, key, value); });
}

SaveOutcome save_output_settings(const OutputSettings& settings) {
  // Checked before the update, because the lambda uses it to skip the prefix key and the outcome
  // below depends on it too.
  const bool prefix_refused = value_fault(settings.default_prefix).has_value();
  const auto outcome = update_settings_file([&](IniDocument& document) {
    return document.set("output", "pdf_version", setting_text(settings.pdf_version)) &&
           document.set("output", "compression", setting_text(settings.compression)) &&
           document.set("output", "output_directory", setting_text(settings.output_directory)) &&
           document.set("output", "overwrite", setting_text(settings.overwrite)) &&
           document.set("output", "discard_bookmarks", setting_text(settings.discard_bookmarks)) &&
           (prefix_refused || document.set("output", "default_prefix", settings.default_prefix));
  });
  // ValueRefused replaces Saved alone; if the write itself failed, that failure is reported even
  // when the prefix was refused.
  return outcome == SaveOutcome::Saved && prefix_refused ? SaveOutcome::ValueRefused : outcome;
}

}  // namespace vintrelsheaf
