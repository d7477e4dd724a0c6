// The settings file as another program, a crash or a hand edit may leave it: read it, write one
// setting and the output group into it, and check that every value reads back as it was written.
//
// The input is a settings file; its last line doubles as a prefix the user types.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/file_io.hpp"
#include "app/ini.hpp"
#include "app/settings.hpp"
#include "app/settings_values.hpp"
#include "driver/fuzz_target.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vintrelsheaf;

// Text the parser refuses ends the check early. Otherwise the document is written, parsed and
// written again: the second text must equal the first byte for byte, so writing has to settle
// after one pass.
void check_document(std::string_view text) {
  const auto document = IniDocument::parse(text);
  if (!document) return;
  const std::string written = document->to_text();
  const auto reread = IniDocument::parse(written);
  if (!reread) fuzz::finding("a written document does not read back");
  if (reread->to_text() != written) fuzz::finding("a written document reads back different");
  for (const auto section : {"appearance", "advanced", "output", "default"}) {
    for (const auto key : {"language", "theme", "startup_tool", "batch_concurrency", "pdf_version", "compression",
                           "output_directory", "overwrite", "default_prefix"}) {
      // Equal texts alone would not show a value that was altered on the first write and stayed
      // so, hence the lookups against the document parsed from the raw input.
      if (document->get(section, key) != reread->get(section, key)) {
        fuzz::finding("a key's value changed in a write and read");
      }
    }
  }
}

void check_set_value(std::string_view text, std::string_view value) {
  // Text that does not parse gives way to an empty document, so the value is still tried.
  auto document = IniDocument::parse(text).value_or(IniDocument{});
  // A value that set refuses is no finding; one it accepts must survive the write exactly.
  if (!document.set("output", "default_prefix", value)) return;
  const auto reread = IniDocument::parse(document.to_text());
  if (!reread) fuzz::finding("a value accepted by set makes the document unreadable");
  if (reread->get("output", "default_prefix") != value) {
    fuzz::finding("a value accepted by set reads back different");
  }
}

// Binary mode keeps the input's line ends as they are, and the stream closes on return, so a load
// that follows sees all the bytes.
void write_settings_file(std::string_view text) {
  std::ofstream out(fuzz::scratch_directory() / settings_file_name, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void check_settings_file(std::string_view text, std::string_view prefix) {
  override_settings_directory(fuzz::scratch_directory());
  const auto path = fuzz::scratch_directory() / settings_file_name;

  write_settings_file(text);
  const AppSettings before = load_app_settings();
  AppSettings expected = before;
  // Dark becomes Light and anything else becomes Dark, so the saved theme always differs from the
  // loaded one and a save that did nothing shows.
  expected.theme = before.theme == Theme::Dark ? Theme::Light : Theme::Dark;
  const auto outcome = save_setting("appearance", "theme", setting_text(expected.theme));
  if (outcome == SaveOutcome::Saved) {
    if (load_app_settings() != expected) fuzz::finding("writing one setting changed another");
  } else if (outcome == SaveOutcome::ExistingFileUnreadable) {
    // A refused save must leave the user's bytes untouched.
    if (read_whole_file(path) != std::string(text)) fuzz::finding("an unreadable file was changed");
  } else {
    fuzz::finding("a setting could not be written");
  }

  // The save above may have changed the file, so the output group starts from the raw input again.
  write_settings_file(text);
  auto output = load_output_settings();
  output.default_prefix = std::string(prefix);
  if (save_output_settings(output) == SaveOutcome::Saved && load_output_settings() != output) {
    fuzz::finding("output settings reported saved read back different");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // "[output]\nab" gives the prefix "ab"; a final newline gives an empty prefix, and text without
  // a newline serves whole as both.
  const auto last_line = text.rfind('\n');
  const auto prefix = last_line == std::string_view::npos ? text : text.substr(last_line + 1);

  check_document(text);
  check_set_value(text, prefix);
  // The results are dropped: these calls only have to return without crashing.
  for (const auto value : {text, prefix}) {
    (void)parse_bool(value);
    (void)parse_batch_concurrency(value);
    (void)parse_pdf_version(value);
    (void)parse_startup_tool(value);
  }
  check_settings_file(text, prefix);
  return 0;
}
