/*
 * Checks the message shown when a prefix is refused, in both languages; an empty optional means
 * the prefix is accepted.
 */
#include "app/prefix_refusal.hpp"

#include <gtest/gtest.h>

#include "main/translation/translations.hpp"

namespace vintrelsheaf {
namespace {

TEST(PrefixRefusal, SaysWhyAPrefixIsNotSavedInTheCurrentLanguage) {
  struct Case {
    Language language;
    std::string_view prefix;
    std::optional<std::string> message;
  };
  // The empty prefix is accepted, and a space is refused at either end: trailing in the English
  // case, leading in the Spanish one.
  const Case cases[] = {
      {Language::English, "Report_", std::nullopt},
      {Language::English, "", std::nullopt},
      {Language::English, "Report_ ", "Not saved: the prefix cannot begin or end with a space."},
      {Language::English, "a;b", "Not saved: the prefix cannot hold \";\", \"#\" or a line break."},
      {Language::Spanish, " Informe", "No guardado: el prefijo no puede empezar ni terminar con un espacio."},
      {Language::Spanish, "a#b", "No guardado: el prefijo no puede contener \";\", \"#\" ni saltos de línea."},
  };
  for (const auto& c : cases) {
    set_locale(c.language);
    EXPECT_EQ(prefix_refusal_message(c.prefix), c.message) << c.prefix;
  }
  // The last case leaves Spanish set, which later tests would inherit.
  set_locale(Language::English);
}

}  // namespace
}  // namespace vintrelsheaf
