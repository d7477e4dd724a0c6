#include "app/update.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/labels.hpp"
#include "support/shell_fixture.hpp"

namespace vintrelsheaf {
namespace {

using pdf_core::Compression;
using pdf_core::PdfVersion;
using testing::ShellTest;
namespace sm = settings_message;

using AppUpdateTest = ShellTest;

TEST_F(AppUpdateTest, PageAndSidebarMessagesSetTheShownPageAndForm) {
  struct Case {
    std::string name;
    std::vector<Message> messages;
    Tab current;
    bool collapsed;
  };
  const std::vector<Case> cases = {
      {"a tool", {message::TabSelected{Tab::Merge}}, Tab::Merge, false},
      {"the page already shown", {message::TabSelected{Tab::Extract}}, Tab::Extract, false},
      {"About", {message::ShowAbout{}}, Tab::About, false},
      {"Settings", {message::ShowSettings{}}, Tab::Settings, false},
      {"collapsed", {message::ToggleSidebar{}}, Tab::Extract, true},
      {"toggled twice", {message::ToggleSidebar{}, message::ToggleSidebar{}}, Tab::Extract, false},
      {"Escape on About", {message::ShowAbout{}, message::EscapePressed{}}, Tab::About, false},
      {"Escape on Settings", {message::ShowSettings{}, message::EscapePressed{}}, Tab::Settings, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = booted();
    for (const Message& m : c.messages) EXPECT_TRUE(app_update(app, m).is_none());
    EXPECT_EQ(app.current, c.current);
    EXPECT_EQ(app.sidebar_collapsed, c.collapsed);
  }
}

// Each Settings change is stored, applied to the process-wide values and written with the fixed
// English texts, whatever the display language.
TEST_F(AppUpdateTest, SettingsChangesAreStoredAppliedAndWritten) {
  struct Case {
    std::string name;
    SettingsMessage change;
    std::function<bool(const AppSettings&)> stored;
    std::function<bool()> applied;
    std::vector<std::string> lines;  // each in the file afterwards
  };
  const std::vector<Case> cases = {
      {"Spanish",
       sm::LanguageSelected{Language::Spanish},
       [](const AppSettings& s) { return s.language == Language::Spanish; },
       [] { return current_locale() == "es" && tab_label(Tab::Merge) == "Combinar"; },
       {"[appearance]", "language=es"}},
      {"start-up tool under Spanish",
       sm::StartupToolSelected{Tab::Merge},
       [](const AppSettings& s) { return s.startup_tool == Tab::Merge; },
       [] { return true; },
       {"startup_tool=Merge"}},
      {"dark",
       sm::ThemeSelected{Theme::Dark},
       [](const AppSettings& s) { return s.theme == Theme::Dark; },
       [] { return dark_theme.load() == 1; },
       {"theme=Dark"}},
      {"three workers",
       sm::BatchConcurrencySelected{BatchConcurrency::count(3)},
       [](const AppSettings& s) { return s.batch_concurrency == BatchConcurrency::count(3); },
       [] { return pdf_core::batch_worker_limit() == 3; },
       {"[advanced]", "batch_concurrency=3"}},
      {"automatic workers",
       sm::BatchConcurrencySelected{BatchConcurrency::automatic()},
       [](const AppSettings& s) { return s.batch_concurrency.is_auto(); },
       [] { return pdf_core::batch_worker_limit() == 0; },
       {"batch_concurrency=auto"}},
      {"PDF 1.7",
       sm::PdfVersionSelected{PdfVersion::V1_7},
       [](const AppSettings& s) { return s.output.pdf_version == PdfVersion::V1_7; },
       [] { return true; },
       {"[output]", "pdf_version=1.7", "compression=Compress", "default_prefix=Vintrelsheaf_"}},
      {"uncompress",
       sm::CompressionSelected{Compression::Uncompress},
       [](const AppSettings& s) { return s.output.compression == Compression::Uncompress; },
       [] { return true; },
       {"compression=Uncompress", "pdf_version=1.5"}},
      {"manual folder",
       sm::OutputDirectorySelected{OutputDirectoryMode::Manual},
       [](const AppSettings& s) { return s.output.output_directory == OutputDirectoryMode::Manual; },
       [] { return true; },
       {"output_directory=Manual"}},
      {"overwrite",
       sm::OverwriteToggled{true},
       [](const AppSettings& s) { return s.output.overwrite; },
       [] { return true; },
       {"overwrite=true", "discard_bookmarks=false"}},
      {"discard bookmarks",
       sm::DiscardBookmarksToggled{true},
       [](const AppSettings& s) { return s.output.discard_bookmarks; },
       [] { return true; },
       {"discard_bookmarks=true"}},
      {"empty prefix",
       sm::DefaultPrefixChanged{""},
       [](const AppSettings& s) { return s.output.default_prefix.empty(); },
       [] { return true; },
       {"default_prefix=\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = booted();
    if (c.name == "start-up tool under Spanish") set_locale(Language::Spanish);
    EXPECT_TRUE(app_update(app, message::Settings{c.change}).is_none());
    EXPECT_TRUE(c.stored(app.settings));
    EXPECT_TRUE(c.applied());
    const std::string file = written_settings();
    for (const std::string& line : c.lines) EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
    std::filesystem::remove(settings_file());
    set_locale(Language::English);
  }
}

TEST_F(AppUpdateTest, AChangeTakesEffectEvenWhenTheFileCannotBeWritten) {
  write_settings("[appearance\n");  // unreadable: no write may replace it
  App app = booted();
  app_update(app, message::Settings{sm::ThemeSelected{Theme::Dark}});
  app_update(app, message::Settings{sm::DefaultPrefixChanged{"x_"}});
  EXPECT_EQ(app.settings.theme, Theme::Dark);
  EXPECT_EQ(dark_theme.load(), 1);
  EXPECT_EQ(app.settings.output.default_prefix, "x_");
  EXPECT_EQ(written_settings(), "[appearance\n");
}

TEST_F(AppUpdateTest, OutputDefaultsReachAPageOnlyWhenItResets) {
  App app = booted();
  app_update(app, message::Settings{sm::OverwriteToggled{true}});
  app_update(app, message::Settings{sm::DefaultPrefixChanged{"new_"}});
  // The file has them for the next start: the queued writes are in it by the next read.
  const OutputSettings read = load_output_settings();
  EXPECT_TRUE(read.overwrite);
  EXPECT_EQ(read.default_prefix, "new_");
  // A page goes on with what it had until the user resets it; the reset then reads no file.
  EXPECT_FALSE(app.rotate.overwrite);
  EXPECT_EQ(app.rotate.prefix, "Vintrelsheaf_");
  std::filesystem::remove(settings_file());
  EXPECT_TRUE(app_update(app, tool_message<Tab::Rotate>(file_table_panel::ClearSettingsConfirmed{true})).is_none());
  EXPECT_TRUE(app.rotate.overwrite);
  EXPECT_EQ(app.rotate.prefix, "new_");
  EXPECT_FALSE(app.split.overwrite) << "only the page that was reset";
  EXPECT_TRUE(app_update(app, tool_message<Tab::Split>(input_message::ClearSettingsConfirmed{true})).is_none());
  EXPECT_TRUE(app.split.overwrite);
  EXPECT_EQ(app.split.prefix, "new_");
}

TEST_F(AppUpdateTest, BootReadsTheSettingsFileAndSetsTheProcessWideValues) {
  struct Case {
    std::string file;
    Tab first;
    Theme theme;
    std::string_view locale;
    std::uint64_t workers;
  };
  const std::vector<Case> cases = {
      {"", Tab::Extract, Theme::Light, "en", 0},
      {"[appearance]\nstartup_tool= Merge \ntheme=Dark\nlanguage=es\n[advanced]\nbatch_concurrency=+4\n", Tab::Merge,
       Theme::Dark, "es", 4},
      {"[appearance]\nstartup_tool=merge\ntheme=dark\nlanguage=ES\n[advanced]\nbatch_concurrency=9\n", Tab::Extract,
       Theme::Light, "en", 0},
      {"[advanced]\nbatch_concurrency=007\n", Tab::Extract, Theme::Light, "en", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_settings(c.file);
    pdf_core::set_batch_worker_limit(99);
    const App app = booted();
    EXPECT_EQ(app.current, c.first);
    EXPECT_EQ(app.settings.startup_tool, c.first);
    EXPECT_FALSE(app.sidebar_collapsed);
    EXPECT_EQ(app.settings.theme, c.theme);
    EXPECT_EQ(dark_theme.load(), c.theme == Theme::Dark ? 1 : 0);
    EXPECT_EQ(current_locale(), c.locale);
    EXPECT_EQ(pdf_core::batch_worker_limit(), c.workers);
  }
}

}  // namespace
}  // namespace vintrelsheaf
