#pragma once
// A small INI reader and writer for the settings file.
//
// Read form: UTF-8 text, "\n" line ends (a "\r" before it is dropped). On each line everything from
// the first ";" or "#" on is a comment; the rest is trimmed and empty lines are skipped. "[name]"
// starts a section; any other line is split at its first "=" into a trimmed key and value, and a
// line without "=" is a key without a value. Keys before the first header belong to the section
// "default". Section and key names are matched without regard to ASCII letter case; a key given
// twice keeps its last value. An unclosed "[" line or an empty key makes the whole text unreadable.
//
// Written form: the keys of "default" first, then each section as "[name]" and its keys, one
// "name=value" (or "name") line each, every line ending in "\n"; no comments or blank lines.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vintrelsheaf {

class IniDocument {
 public:
  // The document `text` holds; nothing when it is not valid UTF-8 or not of the read form.
  static std::optional<IniDocument> parse(std::string_view text);

  // The value of `key` in `section`; nothing when either is missing or the key has no value.
  std::optional<std::string_view> get(std::string_view section, std::string_view key) const;

  // Sets `key` in `section` to `value`, adding the section or the key when missing. Refuses, and
  // changes nothing, when a name or the value would not read back as written: an empty, untrimmed
  // or non-UTF-8 name, a name holding "=", ";", "#", "[", "]" or a line break, or a value with a
  // `value_fault`.
  bool set(std::string_view section, std::string_view key, std::string_view value);

  // The whole document in the written form above.
  std::string to_text() const;

 private:
  struct Key {
    std::string name;  // lower case
    std::optional<std::string> value;
  };
  struct Section {
    std::string name;  // lower case
    std::vector<Key> keys;
  };

  Section* find_section(std::string_view name);
  const Section* find_section(std::string_view name) const;
  Section& section_named(std::string_view name);
  void put(std::string_view section, std::string_view key, std::optional<std::string> value);

  std::vector<Section> sections_;
};

// Why a value would not read back as written: the reader trims white space from its ends, takes
// ";" and "#" as the start of a comment and a line break as the end of the line, and rejects a
// file that is not UTF-8.
enum class ValueFault : std::uint8_t { SurroundingWhiteSpace, CommentOrLineBreak, NotUtf8 };

// The fault of `value`; nothing when it reads back exactly as written.
std::optional<ValueFault> value_fault(std::string_view value);

// `text` without the ASCII white space (space, tab, line breaks, vertical tab, form feed) at its ends,
// as the reader takes keys and values.
std::string_view trim_ini_space(std::string_view text);

// `text` with the ASCII capitals A-Z made small, as the reader compares section and key names.
std::string lower_ascii(std::string_view text);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool is_valid_utf8(std::string_view text);

// The document of the file at `path`; nothing when it is missing, cannot be read or is not of the
// read form.
std::optional<IniDocument> read_ini_file(const std::filesystem::path& path);

}  // namespace vintrelsheaf
