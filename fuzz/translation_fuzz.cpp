// A language file as a translator may leave it, and window texts with their "%{name}" holes.

#include <string>
#include <string_view>
#include <unordered_set>

#include "driver/fuzz_target.hpp"
#include "main/translation/placeholders.hpp"
#include "main/translation/translation_file.hpp"

namespace {

using namespace vintrelsheaf;

// Newlines must be escaped because an entry has to stay on one line when written back; bytes other
// than these three pass through unchanged.
std::string in_quotes(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out + "\"";
}

// A final newline opens no further line: "a\nb\n" counts 2, "a\n\nb" counts 3 and an empty text 0.
std::size_t line_count(std::string_view text) {
  std::size_t lines = 0;
  for (std::size_t at = 0; at < text.size(); ++lines) {
    const auto end = text.find('\n', at);
    at = end == std::string_view::npos ? text.size() : end + 1;
  }
  return lines;
}

void check_translation_file(std::string_view text) {
  const auto file = parse_translation_file(text);
  const auto lines = line_count(text);
  for (std::size_t i = 0; i < file.bad_lines.size(); ++i) {
    const auto line = file.bad_lines[i];
    // Line numbers start at 1, and comparing with the previous one using <= also reports a number
    // listed twice.
    if (line < 1 || line > lines || (i > 0 && line <= file.bad_lines[i - 1])) {
      fuzz::finding("bad line numbers are not ascending line numbers of the file");
    }
  }
  // Only an excess is reported, so a line may count as neither an entry nor bad.
  if (file.entries.size() + file.bad_lines.size() > lines) {
    fuzz::finding("more entries and bad lines than lines");
  }
  std::unordered_set<std::string> keys;
  std::string rewritten;
  for (const auto& entry : file.entries) {
    // The insert returns false in second when the key was already seen.
    if (entry.key.empty() || !keys.insert(entry.key).second) {
      fuzz::finding("an entry has an empty or repeated key");
    }
    rewritten += entry.key + " = " + in_quotes(entry.text) + "\n";
  }
  // Entries are compared in order, so a changed key, text or position is reported, as is a
  // rewritten line the parser rejects.
  const auto reread = parse_translation_file(rewritten);
  if (!reread.bad_lines.empty() || reread.entries != file.entries) {
    fuzz::finding("entries written back in the file form read back different");
  }
}

void check_placeholders(std::string_view text) {
  // The list mixes a value that itself looks like a placeholder, an empty name and a negative
  // number.
  const Placeholder values[] = {{"name", "%{count}"}, {"count", 42}, {"", "empty"}, {"n", -7}};
  const auto filled = fill_placeholders(text, values);
  if (text.find("%{") == std::string_view::npos && filled != text) {
    fuzz::finding("a text without placeholders was changed");
  }
  // With no values given, even a text full of "%{name}" holes must come back byte for byte.
  if (fill_placeholders(text, {}) != text) fuzz::finding("filling no values changed the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_translation_file(text);
  check_placeholders(text);
  return 0;
}
