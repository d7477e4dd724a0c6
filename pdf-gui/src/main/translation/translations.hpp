#pragma once
// The translation table of the window's texts and its lookup. The table is built into the program,
// filled once at the first lookup and never changed; lookups are safe from any thread.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/base/types.hpp"
#include "main/translation/placeholders.hpp"

namespace vintrelsheaf {

inline constexpr std::string_view fallback_locale = "en";

// The text of `key` in `locale`; else in the locale's shorter forms (cut at its last "-" again and
// again, dropping trailing "-x" parts); else in "en"; else nothing. The view stays valid until the
// process ends.
std::optional<std::string_view> translate(std::string_view locale, std::string_view key);

// The next locale that a lookup tries after `locale` before the fallback "en": "zh-Hant-x-private"
// gives "zh-Hant", that gives "zh", and "zh" gives nothing.
std::optional<std::string_view> shorter_locale(std::string_view locale);

// The locale code of a language: "es" for Spanish, "en" for English.
std::string_view locale_code(Language language);

// Sets the process-wide locale: "es" for Spanish, "en" for English. Readers on other threads see
// the old or the new code, never a mix.
void set_locale(Language language);

// The process-wide locale code, "en" until set_locale is first called.
std::string_view current_locale();

// The window text of `key`: its translation in the current locale (or the key itself when no
// locale has it), with the named placeholders replaced by `values`.
std::string tr(std::string_view key);
std::string tr(std::string_view key, std::initializer_list<Placeholder> values);

// The keys that the table holds for exactly `locale`, in byte order; empty for a locale it lacks.
std::vector<std::string_view> translation_keys(std::string_view locale);

}  // namespace vintrelsheaf
