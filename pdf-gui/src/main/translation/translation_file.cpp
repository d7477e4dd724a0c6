/*
 * Turns the text of a language file into entries and a list of unusable line numbers.
 * parse_translation_file cuts the text into lines, skips blanks and comments, and gives the rest
 * to parse_entry, which reads the key and leaves the quoted text to parse_quoted. A failure in
 * either helper comes back as an empty optional and costs only that one line.
 */
#include "main/translation/translation_file.hpp"

#include <optional>
#include <unordered_set>

namespace vintrelsheaf {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_key_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '-';
}

std::string_view skip_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  return text;
}

// Reads `"text"` at the start of `rest`; nothing but blanks may follow the closing quote.
std::optional<std::string> parse_quoted(std::string_view rest) {
  if (rest.empty() || rest.front() != '"') return std::nullopt;
  rest.remove_prefix(1);
  std::string text;
  while (!rest.empty()) {
    const char c = rest.front();
    rest.remove_prefix(1);
    // An escaped quote is consumed further down together with its backslash, so a quote seen here
    // closes the text.
    if (c == '"') {
      if (!skip_blanks(rest).empty()) return std::nullopt;
      return text;
    }
    if (c != '\\') {
      text.push_back(c);
      continue;
    }
    // A backslash as the last character has nothing to escape, and the closing quote is missing
    // too.
    if (rest.empty()) return std::nullopt;
    const char escaped = rest.front();
    rest.remove_prefix(1);
    switch (escaped) {
      case 'n': text.push_back('\n'); break;
      case '"': text.push_back('"'); break;
      case '\\': text.push_back('\\'); break;
      default: return std::nullopt;
    }
  }
  return std::nullopt;  // no closing quote
}

std::optional<TranslationEntry> parse_entry(std::string_view line) {
  line = skip_blanks(line);
  std::size_t key_end = 0;
  while (key_end < line.size() && is_key_char(line[key_end])) ++key_end;
  // A line that starts with "=" or a quote has no key.
  if (key_end == 0) return std::nullopt;
  std::string key(line.substr(0, key_end));
  auto rest = skip_blanks(line.substr(key_end));
  if (rest.empty() || rest.front() != '=') return std::nullopt;
  auto text = parse_quoted(skip_blanks(rest.substr(1)));
  if (!text) return std::nullopt;
  return TranslationEntry{std::move(key), std::move(*text)};
}

}  // namespace

TranslationFile parse_translation_file(std::string_view text) {
  TranslationFile file;
  std::unordered_set<std::string> seen;
  std::size_t line_number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    // Without a further line break the rest is the last line, and all of it is removed so that the
    // loop ends. For "a\nb" the first pass removes two characters, the second one.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;
    // A carriage return is not a blank, so in a file with CRLF line ends it would make
    // parse_quoted reject the text after the closing quote.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    const auto content = skip_blanks(line);
    if (content.empty() || content.front() == '#') continue;
    auto entry = parse_entry(content);
    // The key is recorded only if the line parsed, so a malformed line does not block a later good
    // one with the same key. Of repeated keys the first wins.
    if (!entry || !seen.insert(entry->key).second) {
      file.bad_lines.push_back(line_number);
      continue;
    }
    file.entries.push_back(std::move(*entry));
  }
  return file;
}

}  // namespace vintrelsheaf
