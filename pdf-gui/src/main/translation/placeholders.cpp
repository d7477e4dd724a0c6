/*
 * Copies the text piece by piece into a new string, putting values in place of the named
 * placeholders.
 */
#include "main/translation/placeholders.hpp"

namespace vintrelsheaf {

std::string fill_placeholders(std::string_view text, std::span<const Placeholder> values) {
  std::string result;
  result.reserve(text.size());
  while (true) {
    const auto open = text.find("%{");
    if (open == std::string_view::npos) break;
    // The search starts behind the two opening characters, so an empty name is possible.
    const auto close = text.find('}', open + 2);
    if (close == std::string_view::npos) break;
    result.append(text.substr(0, open));
    // In "p %{n}/9" open is 2 and close is 5, which leaves one character, "n".
    const auto name = text.substr(open + 2, close - open - 2);
    const Placeholder* match = nullptr;
    for (const auto& value : values) {
      if (value.name == name) {
        match = &value;
        break;
      }
    }
    if (match) {
      result.append(match->value);
    } else {
      result.append(text.substr(open, close - open + 1));
    }
    text.remove_prefix(close + 1);
  }
  result.append(text);
  return result;
}

}  // namespace vintrelsheaf
