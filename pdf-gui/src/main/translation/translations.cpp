/*
 * Looks up window texts by key for the current language. The table is built once from the embedded
 * language files and only read afterwards; the one thing that changes is the atomic current
 * language. tr asks translate, which tries the locale, its shorter forms and then the fallback
 * locale, and a key found nowhere is shown as itself.
 */
#include "main/translation/translations.hpp"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "main/translation/translation_file.hpp"
#include "main/translation/translation_sources.hpp"

namespace vintrelsheaf {
namespace {

struct LocaleTexts {
  std::string_view locale;
  std::vector<TranslationEntry> entries;  // owns the texts; never changed once filled
  // The keys and texts here are views into the strings of entries, so those strings must stay in
  // place as long as the map is used.
  std::unordered_map<std::string_view, std::string_view> by_key;
};

class TranslationTable {
 public:
  TranslationTable() {
    const auto sources = translation_sources();
    locales_.reserve(sources.size());
    for (const auto& source : sources) {
      auto& texts = locales_.emplace_back();
      texts.locale = source.locale;
      // A line of a language file that cannot be read is left out; its key then shows in the
      // fallback language or as itself. The tests keep the files free of such lines.
      texts.entries = parse_translation_file(source.text).entries;
      // Sorting moves the strings about, so it must be finished before by_key takes views of them.
      // It also gives translation_keys its order.
      std::sort(texts.entries.begin(), texts.entries.end(),
                [](const auto& a, const auto& b) { return a.key < b.key; });
      texts.by_key.reserve(texts.entries.size());
      for (const auto& entry : texts.entries) texts.by_key.emplace(entry.key, entry.text);
    }
  }

  const LocaleTexts* find_locale(std::string_view locale) const {
    for (const auto& texts : locales_) {
      if (texts.locale == locale) return &texts;
    }
    return nullptr;
  }

  std::optional<std::string_view> find(std::string_view locale, std::string_view key) const {
    const auto* texts = find_locale(locale);
    if (!texts) return std::nullopt;
    const auto found = texts->by_key.find(key);
    if (found == texts->by_key.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::vector<LocaleTexts> locales_;
};

const TranslationTable& table() {
  // Built by the first caller; callers arriving meanwhile wait until it is complete.
  static const TranslationTable instance;
  return instance;
}

// Atomic, so that a thread may read the language while another sets it.
std::atomic<Language> current_language{Language::English};

std::string_view text_or_key(std::string_view key) { return translate(current_locale(), key).value_or(key); }

}  // namespace

// Cuts the last subtag: "es-MX" becomes "es", and a locale without a dash gives nothing, which
// ends the loop in translate.
std::optional<std::string_view> shorter_locale(std::string_view locale) {
  const auto dash = locale.rfind('-');
  if (dash == std::string_view::npos) return std::nullopt;
  // A trailing "-x" only introduces what followed it, so it goes too: "en-x-foo" is cut to "en-x"
  // and then to "en".
  auto shorter = locale.substr(0, dash);
  while (shorter.ends_with("-x")) shorter.remove_suffix(2);
  return shorter;
}

std::optional<std::string_view> translate(std::string_view locale, std::string_view key) {
  const auto& texts = table();
  if (auto text = texts.find(locale, key)) return text;
  for (auto shorter = shorter_locale(locale); shorter; shorter = shorter_locale(*shorter)) {
    if (auto text = texts.find(*shorter, key)) return text;
  }
  // Reached when neither the locale nor a shorter form has the key. The result is empty if the
  // fallback lacks it as well.
  return texts.find(fallback_locale, key);
}

std::string_view locale_code(Language language) {
  return language == Language::Spanish ? std::string_view{"es"} : std::string_view{"en"};
}

void set_locale(Language language) { current_language.store(language); }

std::string_view current_locale() { return locale_code(current_language.load()); }

// Returns a copy because a missing text yields a view of the caller's own key, which may not
// outlive the call.
std::string tr(std::string_view key) { return std::string(text_or_key(key)); }

std::string tr(std::string_view key, std::initializer_list<Placeholder> values) {
  return fill_placeholders(text_or_key(key), std::span<const Placeholder>(values.begin(), values.size()));
}

// Lists only the locale's own keys, sorted and without those of the fallback; an unknown locale
// gives an empty list. The views point into the table.
std::vector<std::string_view> translation_keys(std::string_view locale) {
  std::vector<std::string_view> keys;
  if (const auto* texts = table().find_locale(locale)) {
    for (const auto& entry : texts->entries) keys.push_back(entry.key);
  }
  return keys;
}

}  // namespace vintrelsheaf
