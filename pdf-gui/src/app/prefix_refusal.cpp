/*
 * Asks the settings file's own check for a fault in the prefix and picks one translated reason for
 * blanks at the ends, another for the remaining faults.
 */
#include "app/prefix_refusal.hpp"

#include "app/ini.hpp"
#include "main/translation/translations.hpp"

namespace vintrelsheaf {

std::optional<std::string> prefix_refusal_message(std::string_view prefix) {
  const auto fault = value_fault(prefix);
  if (!fault) return std::nullopt;
  if (*fault == ValueFault::SurroundingWhiteSpace) return tr("settings.default_prefix_refused_blanks");
  return tr("settings.default_prefix_refused_characters");
}

}  // namespace vintrelsheaf
