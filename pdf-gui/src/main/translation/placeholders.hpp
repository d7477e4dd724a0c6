#pragma once
// Named placeholders "%{name}" in window texts.

#include <charconv>
#include <concepts>
#include <span>
#include <string>
#include <string_view>

namespace vintrelsheaf {

template <class T>
concept PlaceholderNumber =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
    !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

// One named value. Integers become plain decimal digits (no grouping, no locale); a caller that
// wants another form, such as one decimal place, formats the value itself and passes the text.
struct Placeholder {
  Placeholder(std::string_view name, std::string_view text) : name(name), value(text) {}
  template <PlaceholderNumber T>
  Placeholder(std::string_view name, T number) : name(name) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    value.assign(digits, result.ptr);
  }

  std::string name;
  std::string value;
};

// Replaces each "%{name}" of `text`, left to right, by the value of the first placeholder of that
// exact name. A placeholder without a value stays as written, a "%" that opens none stays, an
// opening "%{" without a later "}" leaves the rest unchanged; inserted values are not scanned.
std::string fill_placeholders(std::string_view text, std::span<const Placeholder> values);

}  // namespace vintrelsheaf
