/*
 * Parses INI text into an ordered list of sections, answers lookups from it and writes it out
 * again. parse and set both store through put, which lowers the names and overwrites an existing
 * key in place, so no name occurs twice and entries keep the order of their first appearance. set
 * first refuses what the parser would read back differently, using the same trimming and UTF-8
 * check as parse. Lookups are linear searches over sections and keys.
 */
#include "app/ini.hpp"

#include <algorithm>

#include "app/file_io.hpp"

namespace vintrelsheaf {
namespace {

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF included).
std::size_t utf8_sequence_length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // The bounds test comes first, so a sequence cut short by the end of the text counts as
  // malformed. The lead byte has no such test: callers must pass non-empty text.
  const auto continuation = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII. Stray
  // continuation bytes, 0x80 to 0xBF, match no range and end at the final 0.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;  // overlong
    if (lead == 0xED && byte(1) > 0x9F) return 0;  // surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;  // overlong
    if (lead == 0xF4 && byte(1) > 0x8F) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

bool holds_any(std::string_view text, std::string_view characters) {
  return text.find_first_of(characters) != std::string_view::npos;
}

bool is_writable_name(std::string_view name) {
  return !name.empty() && trim_ini_space(name) == name && is_valid_utf8(name) && !holds_any(name, "=;#[]\n\r");
}

}  // namespace

std::string lower_ascii(std::string_view text) {
  std::string lower(text);
  for (auto& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string_view trim_ini_space(std::string_view text) {
  constexpr std::string_view spaces = " \t\n\r\v\f";
  const auto first = text.find_first_not_of(spaces);
  if (first == std::string_view::npos) return {};
  // A last character exists because a first one was found. For " ab " the first is at 1 and the
  // last at 2, giving length 2.
  return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

bool is_valid_utf8(std::string_view text) {
  while (!text.empty()) {
    const auto length = utf8_sequence_length(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::optional<ValueFault> value_fault(std::string_view value) {
  if (!is_valid_utf8(value)) return ValueFault::NotUtf8;
  // Tested before the white space, so a value ending in a line break is reported as
  // CommentOrLineBreak.
  if (holds_any(value, ";#\n\r")) return ValueFault::CommentOrLineBreak;
  if (trim_ini_space(value) != value) return ValueFault::SurroundingWhiteSpace;
  return std::nullopt;
}

std::optional<IniDocument> IniDocument::parse(std::string_view text) {
  if (!is_valid_utf8(text)) return std::nullopt;
  IniDocument document;
  std::string section = "default";
  while (!text.empty()) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    // Without a further line break `end` is npos: the line is all that remains, and emptying the
    // text ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    // The comment is cut before trimming, so the blanks in front of it go too: "a = b ; c" becomes
    // "a = b".
    line = trim_ini_space(line.substr(0, line.find_first_of(";#")));
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 2) return std::nullopt;
      section = lower_ascii(trim_ini_space(line.substr(1, line.size() - 2)));
      // Stored even if no key follows, so an empty section survives being written out.
      document.section_named(section);
      continue;
    }
    const auto equals = line.find('=');
    // Without "=" the whole line becomes the key. With several, the first one splits: "a=b=c"
    // gives key "a" and value "b=c".
    const auto key = trim_ini_space(line.substr(0, equals));
    if (key.empty()) return std::nullopt;
    std::optional<std::string> value;
    if (equals != std::string_view::npos) value = std::string(trim_ini_space(line.substr(equals + 1)));
    document.put(section, key, std::move(value));
  }
  return document;
}

std::optional<std::string_view> IniDocument::get(std::string_view section, std::string_view key) const {
  const auto* found = find_section(lower_ascii(section));
  if (!found) return std::nullopt;
  const auto name = lower_ascii(key);
  for (const auto& entry : found->keys) {
    if (entry.name == name) {
      // A key without a value looks the same to the caller as a missing one, whereas "name="
      // yields an empty string.
      if (!entry.value) return std::nullopt;
      // The view points into the document, so it must not be used after that value is replaced or
      // the document is gone.
      return std::string_view(*entry.value);
    }
  }
  return std::nullopt;
}

bool IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
  if (!is_writable_name(section) || !is_writable_name(key) || value_fault(value)) {
    return false;
  }
  put(section, key, std::string(value));
  return true;
}

std::string IniDocument::to_text() const {
  std::string text;
  const auto write_keys = [&](const Section& section) {
    for (const auto& key : section.keys) {
      text += key.name;
      if (key.value) {
        text += '=';
        text += *key.value;
      }
      text += '\n';
    }
  };
  // These keys have no header, so they must come first; after another section's header they would
  // be read as part of that section.
  if (const auto* defaults = find_section("default")) write_keys(*defaults);
  for (const auto& section : sections_) {
    if (section.name == "default") continue;
    text += '[';
    text += section.name;
    text += "]\n";
    write_keys(section);
  }
  return text;
}

IniDocument::Section* IniDocument::find_section(std::string_view name) {
  const auto found =
      std::find_if(sections_.begin(), sections_.end(), [&](const Section& section) { return section.name == name; });
  return found == sections_.end() ? nullptr : &*found;
}

const IniDocument::Section* IniDocument::find_section(std::string_view name) const {
  // Shares one search between both forms; it modifies nothing, and the result goes back as const.
  return const_cast<IniDocument*>(this)->find_section(name);
}

IniDocument::Section& IniDocument::section_named(std::string_view name) {
  if (auto* found = find_section(name)) return *found;
  // Adding a section may move the stored ones, so pointers and references to sections obtained
  // earlier must not be used afterwards.
  return sections_.emplace_back(Section{std::string(name), {}});
}

void IniDocument::put(std::string_view section, std::string_view key, std::optional<std::string> value) {
  auto& target = section_named(lower_ascii(section));
  const auto name = lower_ascii(key);
  for (auto& entry : target.keys) {
    if (entry.name == name) {
      // The later entry wins even when it has no value: "a=1" followed by "a" leaves a key without
      // a value.
      entry.value = std::move(value);
      return;
    }
  }
  target.keys.push_back(Key{name, std::move(value)});
}

std::optional<IniDocument> read_ini_file(const std::filesystem::path& path) {
  const auto text = read_whole_file(path);
  // A missing file and a malformed one both give nothing, while an empty file gives an empty
  // document.
  if (!text) return std::nullopt;
  return IniDocument::parse(*text);
}

}  // namespace vintrelsheaf
