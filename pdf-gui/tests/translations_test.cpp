/*
 * Checks the English and Spanish texts and the lookups over them. The first tests hold the two
 * languages to each other: the same keys, placeholders, digits and symbols. The later ones go
 * through translate, which takes a locale and gives an empty optional for an unknown key, and
 * through tr, which uses the process-wide current locale and gives back the key itself. Because
 * set_locale changes that shared locale, the fixture sets English again after each test.
 */
#include "main/translation/translations.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "main/translation/translation_file.hpp"
#include "main/translation/translation_sources.hpp"

namespace vintrelsheaf {
namespace {

class TranslationTest : public ::testing::Test {
 protected:
  void TearDown() override { set_locale(Language::English); }
};

std::string text_of(std::string_view locale, std::string_view key) {
  // An absent key turns into a visible word, so the comparison fails with a readable message
  // instead of reading an empty optional.
  return std::string(translate(locale, key).value_or("<missing>"));
}

// The placeholder names of a text, sorted, with repeats.
std::vector<std::string> placeholder_names(std::string_view text) {
  std::vector<std::string> names;
  // In "%{before} MB" open is 0 and close is 8, so the name is the 8 - 0 - 2 = 6 characters from
  // position 2. The search goes on from the closing brace, and a placeholder without one ends it.
  for (auto open = text.find("%{"); open != std::string_view::npos; open = text.find("%{", open)) {
    const auto close = text.find('}', open);
    if (close == std::string_view::npos) break;
    names.emplace_back(text.substr(open + 2, close - open - 2));
    open = close;
  }
  // A translation may put its placeholders in another order, so only the sorted names are
  // compared. Repeats stay in, so losing one of two equal placeholders still shows.
  std::sort(names.begin(), names.end());
  return names;
}

// The runs of decimal digits of a text, sorted.
std::vector<std::string> digit_runs(std::string_view text) {
  std::vector<std::string> runs;
  std::string run;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      run += c;
    } else if (!run.empty()) {
      runs.push_back(run);
      run.clear();
    }
  }
  // A run that reaches the end of the text has no later character to close it, so it is added
  // here: "2 of 15" gives "15" and "2".
  if (!run.empty()) runs.push_back(run);
  std::sort(runs.begin(), runs.end());
  return runs;
}

std::size_t occurrences(std::string_view text, std::string_view what) {
  std::size_t count = 0;
  // The search moves on by one byte, so overlapping matches count too: "aa" is found twice in
  // "aaa".
  for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

TEST_F(TranslationTest, EveryLineOfTheLanguageFilesIsRead) {
  const auto sources = translation_sources();
  ASSERT_EQ(sources.size(), 2u);
  for (const auto& source : sources) {
    const auto file = parse_translation_file(source.text);
    // The message is evaluated only when the check fails, so front() is reached only when there is
    // a bad line to name.
    EXPECT_TRUE(file.bad_lines.empty()) << source.locale << " line " << file.bad_lines.front();
    EXPECT_EQ(file.entries.size(), 285u) << source.locale;
  }
}

TEST_F(TranslationTest, BothLanguagesHoldTheSame285Keys) {
  const auto english = translation_keys("en");
  const auto spanish = translation_keys("es");
  EXPECT_EQ(english.size(), 285u);
  EXPECT_EQ(english, spanish);
  // Unlike translate, translation_keys doesn't fall back to English for a language without texts.
  EXPECT_TRUE(translation_keys("fr").empty());

  std::map<std::string, int> groups;
  // "_version" has no dot, so find gives npos, substr takes the whole key and it forms a group of
  // its own. The group sizes below add up to 285, so a new key changes that total as well as its
  // group.
  for (const auto key : english) groups[std::string(key.substr(0, key.find('.')))]++;
  const std::map<std::string, int> expected{
      {"_version", 1},  {"about", 4},     {"common", 31},        {"dialog", 13},  {"enum", 38},    {"exit", 4},
      {"extract", 14},  {"format", 4},    {"insert", 17},        {"language", 2}, {"load", 6},     {"merge", 16},
      {"mix", 2},       {"optimize", 20}, {"output_options", 4}, {"password", 4}, {"progress", 8}, {"rotate", 9},
      {"settings", 27}, {"sidebar", 11},  {"split", 21},         {"tab", 9},      {"table", 18},   {"theme", 2}};
  EXPECT_EQ(groups, expected);
}

TEST_F(TranslationTest, SpanishKeepsPlaceholdersNumbersLineBreaksAndSymbols) {
  std::size_t with_placeholders = 0;
  std::size_t with_line_breaks = 0;
  for (const auto key : translation_keys("en")) {
    SCOPED_TRACE(std::string(key));
    // Reading the optionals directly relies on every key being found in both languages.
    const auto english = *translate("en", key);
    const auto spanish = *translate("es", key);
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(spanish.empty());
    EXPECT_EQ(placeholder_names(spanish), placeholder_names(english));
    EXPECT_EQ(digit_runs(spanish), digit_runs(english));
    // The percent sign is counted apart from the placeholder names, because "%{pct}%" also holds a
    // literal one: two signs, one name. The longer symbols are matched as whole UTF-8 byte
    // sequences.
    for (const std::string_view symbol : {"\n", "%", "…", "—", "→", "·", "▲", "▼", "\""}) {
      EXPECT_EQ(occurrences(spanish, symbol), occurrences(english, symbol)) << symbol;
    }
    // Some texts start with a space on purpose, such as " ▲" for table.sort_asc.
    EXPECT_EQ(spanish.front() == ' ', english.front() == ' ');
    if (!placeholder_names(english).empty()) ++with_placeholders;
    if (english.find('\n') != std::string_view::npos) ++with_line_breaks;
  }
  // The totals show that the comparisons had something to compare: if placeholder_names found
  // nothing in either language, the loop alone would still pass.
  EXPECT_EQ(with_placeholders, 32u);
  EXPECT_EQ(with_line_breaks, 10u);
}

TEST_F(TranslationTest, FixedTextsStandAsGiven) {
  struct Case {
    std::string_view locale;
    std::string_view key;
    std::string_view text;
  };
  // Escapes in the files must arrive as the characters they stand for, as in the quotes around "n"
  // and the blank line in split.clear_body.
  const Case cases[] = {
      {"en", "_version", "1"},
      {"es", "_version", "1"},
      {"en", "tab.merge", "Merge"},
      {"es", "tab.merge", "Combinar"},
      {"en", "common.yes", "Yes"},
      {"es", "common.yes", "Sí"},
      {"es", "tab.mix", "Mezclar"},
      {"es", "theme.dark", "Oscuro"},
      {"es", "language.english", "Inglés"},
      {"en", "progress.cancelled", "Operation cancelled."},
      {"es", "progress.cancelled", "Operación cancelada."},
      {"en", "table.sort_asc", " ▲"},
      {"en", "table.sort_desc", " ▼"},
      {"en", "insert.repeat_every_n", "Repeat every \"n\" pages:"},
      {"en", "format.reduction_pct", "%{pct}%"},
      {"es", "format.size_mb", "%{size} MB"},
      {"es", "settings.concurrency_auto", "Auto"},
      {"en", "optimize.done", "Done — %{success} files optimized, %{before} MB → %{after} MB (%{pct}% smaller)"},
      {"en", "optimize.file_summary", "%{summary} · Size: %{size_mb} MB"},
      {"es", "merge.done",
       "Listo — %{file_count} archivos combinados en %{page_count} páginas (salida: "
       "%{output_name})"},
      {"es", "table.total_pages_capital", "Total de páginas: %{total}"},
      {"en", "output_options.compression_help",
       "Compress applies FlateDecode to all streams.\nNeutral leaves streams unchanged from the "
       "source.\nUncompress removes FlateDecode and LZWDecode filters from all streams."},
      {"en", "split.clear_body",
       "Reset all split settings to their defaults?\n\nThis will clear the selected file and "
       "restore all split, output, and file name options."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_of(c.locale, c.key), c.text) << c.locale << " " << c.key;
  }
}

TEST_F(TranslationTest, LookupFallsBackThroughShorterLocalesToEnglish) {
  struct Case {
    std::string_view locale;
    std::string_view key;
    std::optional<std::string_view> text;
  };
  // "zh-Hant-x-private" is tried as "zh-Hant" and "zh" before English answers. A key that no step
  // knows gives nullopt; showing the key instead is left to tr.
  const Case cases[] = {
      {"es-MX", "tab.mix", "Mezclar"},
      {"es-x-private", "tab.mix", "Mezclar"},
      {"fr", "tab.mix", "Mix"},
      {"zh-Hant-x-private", "tab.mix", "Mix"},
      {"", "tab.mix", "Mix"},
      {"es", "no.such.key", std::nullopt},
      {"es-MX", "no.such.key", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(translate(c.locale, c.key), c.text) << c.locale << " " << c.key;
  }
}

TEST_F(TranslationTest, ShorterLocalesCutAtTheLastDashAndDropTrailingPrivateMarks) {
  struct Case {
    std::string_view locale;
    std::vector<std::string_view> chain;
  };
  // Cutting "zh-x-x-y" at its last dash leaves "zh-x-x", and dropping both trailing "-x" marks
  // leaves "zh". "en" has no dash, so its chain is empty.
  const Case cases[] = {
      {"zh-Hant-x-private", {"zh-Hant", "zh"}},
      {"es-MX", {"es"}},
      {"zh-x-x-y", {"zh"}},
      {"en", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string_view> chain;
    for (auto next = shorter_locale(c.locale); next; next = shorter_locale(*next)) {
      chain.push_back(*next);
    }
    EXPECT_EQ(chain, c.chain) << c.locale;
  }
}

TEST_F(TranslationTest, WindowTextsFollowTheCurrentLocale) {
  // This holds because each test of the fixture leaves the locale at English.
  EXPECT_EQ(current_locale(), "en");
  EXPECT_EQ(tr("tab.merge"), "Merge");
  set_locale(Language::Spanish);
  EXPECT_EQ(current_locale(), "es");
  EXPECT_EQ(tr("tab.merge"), "Combinar");
  EXPECT_EQ(tr("exit.two_modules", {{"a", "Merge"}, {"b", "Split"}}),
            "Todavía hay operaciones PDF en curso en Merge y Split.");
  set_locale(Language::English);
  EXPECT_EQ(tr("exit.two_modules", {{"a", "Merge"}, {"b", "Split"}}),
            "PDF operations are still running in Merge and Split.");
}

TEST_F(TranslationTest, MissingKeyShowsAsItselfInEitherLanguage) {
  for (const auto language : {Language::English, Language::Spanish}) {
    set_locale(language);
    EXPECT_EQ(tr("no.such.key"), "no.such.key");
    EXPECT_EQ(tr("no.such.key", {{"total", 3}}), "no.such.key");
  }
}

TEST_F(TranslationTest, PlaceholderValuesUnderOtherNamesLeaveThePlaceholder) {
  // A value whose name isn't in the text is passed over without an error.
  EXPECT_EQ(tr("table.total_pages", {{"count", 12}}), "Total pages: %{total}");
  EXPECT_EQ(tr("table.total_pages", {{"total", 12}}), "Total pages: 12");
  // The second percent sign opens no placeholder, so it stays in the result.
  EXPECT_EQ(tr("format.reduction_pct", {{"pct", "12.5"}}), "12.5%");
}

TEST_F(TranslationTest, LookupsDuringALanguageSwitchGiveOneWholeLanguage) {
  // Atomic because four readers may set it at the same time.
  std::atomic<bool> bad{false};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        const auto text = tr("tab.merge");
        // Anything but these two texts counts as bad, including the bare key that tr gives when a
        // lookup finds nothing.
        if (text != "Merge" && text != "Combinar") bad = true;
      }
    });
  }
  for (int i = 0; i < 20000; ++i) {
    set_locale(i % 2 ? Language::Spanish : Language::English);
  }
  // The readers hold references to locals, and destroying a thread that is still joinable ends the
  // program, so all are joined before the result is read.
  for (auto& reader : readers) reader.join();
  EXPECT_FALSE(bad);
}

}  // namespace
}  // namespace vintrelsheaf
