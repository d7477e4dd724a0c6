/*
 * Draws the settings and about pages on a test screen and checks the texts that come out, where
 * they stand and which messages real clicks and keystrokes send. A test takes settings from
 * booted(), or the about panel from its helper, passes them to the view function and records the
 * frame; the positions in that log then serve both for layout checks and as click targets. The
 * messages are inspected but not applied, so the settings change just where a test assigns to
 * them. Language is set process-wide through set_locale(), apart from the language stored in the
 * settings, and has to be set before the view is built.
 */
#include "app/settings_page.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/about/about.hpp"
#include "support/draw_log.hpp"
#include "support/shell_fixture.hpp"

namespace vintrelsheaf {
namespace {

using testing::ShellTest;
namespace sm = settings_message;
using SettingsPageTest = ShellTest;

constexpr toolkit::Size page_size{966, 700};  // the default window less the English sidebar

// Looks at the last message alone and gives nullopt when the list is empty or that message is of
// another type. Earlier messages pass unnoticed, so this doesn't prove that a single one was sent.
template <class T>
std::optional<T> as(const std::vector<SettingsMessage>& messages) {
  if (messages.empty() || !std::holds_alternative<T>(messages.back())) return std::nullopt;
  return std::get<T>(messages.back());
}

TEST_F(SettingsPageTest, AtFirstStartTheControlsShowTheDefaults) {
  testing::Screen<SettingsMessage> screen(page_size);
  screen.view(settings_view(booted().settings));
  const testing::DrawLog log = testing::record(screen);
  for (const char* shown :
       {"Appearance", "Advanced", "Output", "English", "Extract", "Light", "Auto", "Version 1.5", "Compress",
        "Vintrelsheaf_", "Manually selected", "Use the selected PDF document directory as output directory"})
    EXPECT_TRUE(log.text(shown)) << shown;
  screen.picture("settings_page_light_en");
}

// The language and theme are set twice on purpose: the settings decide what the lists show as
// chosen, while set_locale() and set_theme() decide how the page is drawn. "Auto" reads the same
// in both languages, so the other labels carry the proof.
TEST_F(SettingsPageTest, ChoosingSpanishRelabelsEveryList) {
  AppSettings settings = booted().settings;
  settings.language = Language::Spanish;
  settings.theme = Theme::Dark;
  set_locale(Language::Spanish);
  set_theme(Theme::Dark);
  testing::Screen<SettingsMessage> screen({926, 700});
  screen.view(settings_view(settings));
  const testing::DrawLog log = testing::record(screen);
  for (const char* shown : {"Apariencia", "Español", "Extraer", "Oscuro", "Auto", "Comprimir"})
    EXPECT_TRUE(log.text(shown)) << shown;
  screen.picture("settings_page_dark_es");
}

// No control or help badge runs out of the page, from the minimum window to the default one, in
// either language: the columns stand one under the other when the page is too narrow for both,
// and the longest label wraps rather than push its badge out.
TEST_F(SettingsPageTest, NothingRunsOutOfThePage) {
  // The stored language stays as booted throughout; just the locale changes, which is enough to
  // translate the labels.
  const AppSettings settings = booted().settings;
  for (Language language : {Language::English, Language::Spanish}) {
    set_locale(language);
    for (float width : {725.f, 765.f, 868.f, 926.f, 966.f}) {
      SCOPED_TRACE(std::to_string(width) + (language == Language::Spanish ? " es" : " en"));
      testing::Screen<SettingsMessage> screen({width, 700});
      screen.view(settings_view(settings));
      const testing::DrawLog log = testing::record(screen);
      int badges = 0;
      for (const auto& t : log.texts) {
        if (t.content != "?") continue;
        ++badges;
        // Leaves a margin of 20 at the right: on a page 725 wide, a badge must end at 705 or
        // before.
        EXPECT_LE(t.position.x + t.bounds.width, width - 20);
      }
      // Guards the loop above, which would pass without checking anything if no badge were drawn.
      // Adding or removing a help badge means changing this number.
      EXPECT_EQ(badges, 10);
      const testing::DrawnText* output = log.text(tr("settings.output"));
      const testing::DrawnText* advanced = log.text(tr("settings.advanced"));
      ASSERT_TRUE(output && advanced);
      // Below the width that fits both columns, Output stands under Advanced; from that width on,
      // it starts level with Appearance at the top of the other column.
      if (width < settings_columns_width()) EXPECT_GT(output->position.y, advanced->position.y);
      else EXPECT_EQ(output->position.y, log.text(tr("settings.appearance"))->position.y);
      if (width == 926.f && language == Language::Spanish) screen.picture("settings_page_926_es");
      if (width == 725.f && language == Language::Spanish) screen.picture("settings_page_725_es");
    }
  }
}

// Every control sends its change at once, through a real click or keystroke on the page.
TEST_F(SettingsPageTest, EveryControlSendsItsChange) {
  AppSettings settings = booted().settings;
  testing::Screen<SettingsMessage> screen(page_size);
  screen.view(settings_view(settings));
  const testing::DrawLog log = testing::record(screen);
  // Gives a point 4 right and 8 down from the text's position, enough to hit it, not its true
  // centre. A missing text fails the test but still yields the point (0, 0), so the checks that
  // follow may fail as well.
  const auto centre_of = [&](const std::string& text) {
    const testing::DrawnText* t = log.text(text);
    EXPECT_TRUE(t) << text;
    return t ? toolkit::Point{t->position.x + 4, t->position.y + 8} : toolkit::Point{};
  };
  // The language list opens below itself; its second option is Spanish.
  screen.click(centre_of("English"));
  // The view is built anew from unchanged settings and the list stays open, since that state is
  // kept by the screen. A second log is needed because the first was recorded before the options
  // were drawn.
  screen.view(settings_view(settings));
  const testing::DrawLog opened = testing::record(screen);
  // Keeps the last match, the one drawn on top if the text occurs more than once.
  const testing::DrawnText* spanish = nullptr;
  for (const auto& t : opened.texts)
    if (t.content == "Spanish") spanish = &t;
  ASSERT_TRUE(spanish) << "the list shows its options";
  const auto chosen = as<sm::LanguageSelected>(screen.click({spanish->position.x + 4, spanish->position.y + 8}));
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->language, Language::Spanish);

  // Uses positions from the first log again. That holds because choosing an option closes the list
  // and no message has changed the settings, so the layout is as it was.
  const auto overwrite = as<sm::OverwriteToggled>(screen.click(centre_of("Overwrite existing files")));
  ASSERT_TRUE(overwrite);
  EXPECT_TRUE(overwrite->overwrite);
  const auto manual = as<sm::OutputDirectorySelected>(screen.click(centre_of("Manually selected")));
  ASSERT_TRUE(manual);
  EXPECT_EQ(manual->mode, OutputDirectoryMode::Manual);

  // Each keystroke in the prefix field sends the whole new text.
  screen.click(centre_of("Vintrelsheaf_"));
  // The press carries the text "x" besides the key, the way a typed character arrives.
  const auto typed = screen.send(toolkit::keyboard::Event{
      toolkit::keyboard::KeyPressed{toolkit::keyboard::Key::character("x"), {}, std::string("x")}});
  const auto prefix = as<sm::DefaultPrefixChanged>(typed);
  ASSERT_TRUE(prefix);
  // The click decides where the caret lands, so the exact text isn't compared. The default prefix
  // has 13 characters and no x: a length of 14 and an x somewhere show that the old text was kept
  // and the letter added.
  EXPECT_EQ(prefix->prefix.size(), std::string("Vintrelsheaf_x").size());
  EXPECT_NE(prefix->prefix.find('x'), std::string::npos);
}

// A prefix the settings file would not read back as typed stays in the field, and the page says
// under it why it is not saved; a prefix that is saved shows no such line. The line stays inside
// the page in either language.
TEST_F(SettingsPageTest, ARefusedPrefixIsNamedUnderItsField) {
  struct Case {
    std::string prefix;
    const char* message_key;  // nullptr: saved as typed
  };
  // A blank inside the prefix is accepted, while one at either end is refused. The last two cases
  // have no outer blanks, so they must bring up the message about characters instead.
  const std::vector<Case> cases{
      {"Vintrelsheaf_", nullptr},
      {"a b_", nullptr},
      {"Report_ ", "settings.default_prefix_refused_blanks"},
      {" x", "settings.default_prefix_refused_blanks"},
      {"a;b", "settings.default_prefix_refused_characters"},
      {"#1", "settings.default_prefix_refused_characters"},
  };
  // Both messages are looked up in every case, so that a wrong one shown beside the right one is
  // caught too.
  const std::vector<std::string> refusal_keys{"settings.default_prefix_refused_blanks",
                                              "settings.default_prefix_refused_characters"};
  for (Language language : {Language::English, Language::Spanish}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("'" + c.prefix + (language == Language::Spanish ? "' es" : "' en"));
      AppSettings settings = booted().settings;
      set_locale(language);
      settings.output.default_prefix = c.prefix;
      testing::Screen<SettingsMessage> screen(page_size);
      screen.view(settings_view(settings));
      const testing::DrawLog log = testing::record(screen);
      // Looked up by the exact text, outer blanks included, so a field that trimmed its content
      // would fail here.
      const testing::DrawnText* field = log.text(c.prefix);
      ASSERT_TRUE(field) << "the field keeps what was typed";
      for (const std::string& key : refusal_keys) {
        const testing::DrawnText* line = log.text(tr(key.c_str()));
        // For an accepted prefix this holds for both keys, and for a refused one it holds for the
        // other key: such a line must be absent.
        if (!c.message_key || key != c.message_key) {
          EXPECT_FALSE(line) << key;
          continue;
        }
        ASSERT_TRUE(line) << key;
        EXPECT_GT(line->position.y, field->position.y);
        EXPECT_LE(line->position.x + line->bounds.width, page_size.width - 20);
        // One refused prefix is enough for a picture in each language.
        if (c.prefix == "a;b")
          screen.picture(language == Language::Spanish ? "settings_prefix_refused_es" : "settings_prefix_refused_en");
      }
    }
  }
}

TEST_F(SettingsPageTest, AboutRowsLineTheirValuesUp) {
  for (Language language : {Language::English, Language::Spanish}) {
    set_locale(language);
    testing::Screen<AboutMessage> screen(page_size);
    screen.view(about_view(testing::test_about_panel()));
    const testing::DrawLog log = testing::record(screen);
    const testing::DrawnText* title = log.text("Vintrelsheaf");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->size, 14.f);
    EXPECT_EQ(title->position.x, 20.f);
    for (const std::string& value :
         {std::string(app_version), std::string(app_copyright), std::string(app_license), std::string(app_webpage)}) {
      const testing::DrawnText* t = log.text(value);
      ASSERT_TRUE(t) << value;
      // The sum is 152 in both languages, so a longer Spanish label must not push its value to the
      // right.
      EXPECT_EQ(t->position.x, 20.f + 16 + 108 + 8) << value;
    }
    EXPECT_TRUE(log.text(language == Language::Spanish ? "Versión:" : "Version:"));
    // Written out, unlike app_version above, so a new version number fails here until this text is
    // updated, as it does in the next test.
    EXPECT_TRUE(log.text("1.1.0")) << "the project's version";
    screen.picture(language == Language::Spanish ? "about_page_light_es" : "about_page_light_en");
  }
}

// The values are fixed texts of the program, the same in Spanish as in English; only the labels
// are translated.
TEST_F(SettingsPageTest, AboutValuesStayAsTheyAreInSpanish) {
  set_locale(Language::Spanish);
  testing::Screen<AboutMessage> screen(page_size);
  screen.view(about_view(testing::test_about_panel()));
  const testing::DrawLog log = testing::record(screen);
  // Literal texts rather than the program's constants, so a changed or translated value shows up
  // as a failure.
  for (const char* value : {"1.1.0", "© 2026 The Vintrelsheaf authors",
                            "Free software, provided as is, without warranty", "https://vintrelsheaf.example.org"})
    EXPECT_TRUE(log.text(value)) << value;
  for (const char* label : {"Versión:", "Derechos de autor:", "Licencia:", "Página web:"})
    EXPECT_TRUE(log.text(label)) << label;
  // Differs from the Spanish label by its missing accent alone, so this relies on the lookup
  // comparing the text exactly.
  EXPECT_FALSE(log.text("Version:")) << "the labels are Spanish";
  EXPECT_TRUE(log.text("Vintrelsheaf"));
}

}  // namespace
}  // namespace vintrelsheaf
