/*
 * Sends messages through app_update to an App that booted() has just started, then checks the
 * App's fields, the process-wide values (locale, dark_theme, the batch worker limit) and the text
 * of the settings file. The file and the process-wide values outlive an App, so the loops that
 * work with settings remove or rewrite the file before the next boot. Output settings reach a tool
 * page by two routes, at boot and at the page's own reset, and both are tested. Where a test
 * expects is_none(), the message must be dealt with at once and leave no task to run.
 */
#include "app/update.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/base/labels.hpp"
#include "app/messages.hpp"
#include "app/tool_panels.hpp"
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
    // A new App for each case, so that a page or a collapsed sidebar from the case before can't
    // carry over: the cases count on starting at Extract with the sidebar open.
    App app = booted();
    for (const Message& m : c.messages) EXPECT_TRUE(app_update(app, m).is_none());
    // For the two Escape cases this is the page shown before the key: with no prompt open, Escape
    // is not a way back to the tool.
    EXPECT_EQ(app.current, c.current);
    EXPECT_EQ(app.sidebar_collapsed, c.collapsed);
  }
}

// Each Settings change is stored, applied to the process-wide values and written with the fixed
// English texts, whatever the display language.
TEST_F(AppUpdateTest, SettingsChangesAreStoredAppliedAndWritten) {
  // `stored` looks at the App's own settings and `applied` at the process-wide value the change
  // must reach; cases that check no such value have an `applied` that just answers true.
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
    // Has to follow booted(), which sets the locale from the file and would undo it. Under Spanish
    // the tab is labelled "Combinar", so finding "startup_tool=Merge" shows that the file doesn't
    // take the label.
    if (c.name == "start-up tool under Spanish") set_locale(Language::Spanish);
    EXPECT_TRUE(app_update(app, message::Settings{c.change}).is_none());
    EXPECT_TRUE(c.stored(app.settings));
    EXPECT_TRUE(c.applied());
    const std::string file = written_settings();
    // The texts are searched for anywhere in the file, which is why the empty-prefix case includes
    // the line's end: "default_prefix=" alone would also be found in
    // "default_prefix=Vintrelsheaf_".
    for (const std::string& line : c.lines) EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
    // The next case must boot from the defaults. Left in place, the file of "PDF 1.7" would make
    // "uncompress" write pdf_version=1.7, while that case expects 1.5.
    std::filesystem::remove(settings_file());
    set_locale(Language::English);
  }
}

TEST_F(AppUpdateTest, AChangeTakesEffectEvenWhenTheFileCannotBeWritten) {
  write_settings("[appearance\n");  // unreadable: no write may replace it
  App app = booted();
  app_update(app, message::Settings{sm::ThemeSelected{Theme::Dark}});
  // A second change after the first could not be saved: a failed write must not stop later changes
  // from taking effect either.
  app_update(app, message::Settings{sm::DefaultPrefixChanged{"x_"}});
  EXPECT_EQ(app.settings.theme, Theme::Dark);
  EXPECT_EQ(dark_theme.load(), 1);
  EXPECT_EQ(app.settings.output.default_prefix, "x_");
  // The text is compared whole, so a section or key added after the broken header would fail here.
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
  // With the file gone, a reset that went back to it would find only the defaults, overwrite off
  // and the prefix "Vintrelsheaf_". The values expected below can therefore come only from the
  // running program.
  std::filesystem::remove(settings_file());
  // The two kinds of page have their own reset messages: Rotate takes the one of file_table_panel,
  // Split the one of input_message. The `true` is the user's yes to the question.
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
  // Spaces around a value are dropped, and "+4" and "007" are read as 4 and 7. Names must match in
  // case, so "merge", "dark" and "ES" are not taken, and neither is a count of 9; each of these
  // falls back to its own default (Extract, Light, "en", 0) without stopping the boot.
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
    // 99 is expected by no case, so a boot that left the limit alone would fail even where 0 is
    // expected, which an untouched limit could otherwise match.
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

// A tool's message goes to its page whatever page is shown: a run's progress while the Settings
// page is shown, a load's answer while About is, a dialog's answer while another tool is.
TEST_F(AppUpdateTest, AToolMessageReachesItsPageWhileAnotherPageIsShown) {
  App app = booted();
  // Puts the page in the running state by hand, so that the progress event below finds a run to
  // report on.
  start_run(app.merge.run);
  EXPECT_TRUE(app_update(app, message::ShowSettings{}).is_none());
  const pdf_core::ProgressEvent status{pdf_core::event::Status{"Merging…"}};
  EXPECT_TRUE(app_update(app, tool_message<Tab::Merge>(panel_message::Progress{status})).is_none());
  EXPECT_EQ(app.merge.run.status_text, "Merging…");
  EXPECT_TRUE(app.merge.run.running);
  EXPECT_EQ(app.current, Tab::Settings);

  EXPECT_TRUE(app_update(app, message::ShowAbout{}).is_none());
  // Stands in for a load under way; the FilesLoaded answer must clear the flag as well as add its
  // row.
  app.rotate.loading = true;
  pdf_core::FileInfo file;
  file.path = "/data/in/a.pdf";
  file.name = "a.pdf";
  EXPECT_TRUE(app_update(app, tool_message<Tab::Rotate>(file_table_panel::FilesLoaded<pdf_core::FileInfo>{{file}}))
                  .is_none());
  EXPECT_EQ(app.rotate.list.rows.size(), 1u);
  EXPECT_FALSE(app.rotate.loading);
  EXPECT_EQ(app.rotate.output_dir, "/data/in") << "the folder of the first file, as on the shown page";

  EXPECT_TRUE(app_update(app, message::TabSelected{Tab::Extract}).is_none());
  EXPECT_TRUE(app_update(app, tool_message<Tab::Insert>(panel_message::DestinationPicked{"/tmp/out.pdf"})).is_none());
  EXPECT_EQ(app.insert.destination, "/tmp/out.pdf");
  EXPECT_EQ(app.current, Tab::Extract);
  EXPECT_TRUE(app.merge.list.rows.empty() && app.extract.list.rows.empty()) << "no other page changed";
  // The progress event left the run going, so the test ends it before the App goes away.
  cancel_run(app.merge.run);
}

// The password prompt of a page, opened as its padlock would open it.
template <Tab tool>
void open_prompt_of(App& app) {
  auto& page = panel<tool>(app);
  // Split and Insert open their prompt for a named file, the other pages for a row of their list,
  // here the first. `if constexpr` compiles for each page only the branch written for its prompt.
  if constexpr (tool == Tab::Split) page.prompt.open(SplitFile::Input);
  else if constexpr (tool == Tab::Insert) page.prompt.open(InsertFile::Insert);
  else page.prompt.row = 0;
}

// Escape on a tool page with its prompt open closes that prompt, and only that one.
TEST_F(AppUpdateTest, EscapeOnAToolPageClosesItsOpenPrompt) {
  // The tab is a template argument because panel<tool> and ToolPanel<tool> need it at compile
  // time. Nothing in the call lets it be deduced, hence the spelled-out operator()<...> calls
  // below.
  const auto escape_on = [&]<Tab tool>() {
    SCOPED_TRACE(static_cast<int>(tool));
    App app = booted();
    open_prompt_of<tool>(app);
    // Merge's prompt is the second one, which Escape must leave open. When Merge is itself the
    // page under test this only opens the same prompt again, so the next line opens Mix's for that
    // part.
    open_prompt_of<Tab::Merge>(app);
    if constexpr (tool == Tab::Merge) open_prompt_of<Tab::Mix>(app);
    app.current = tool;
    EXPECT_TRUE(ToolPanel<tool>::prompt_open(panel<tool>(app)));
    // Both prompts are open now, and app.current alone tells which of them the key is meant for.
    EXPECT_TRUE(app_update(app, message::EscapePressed{}).is_none());
    EXPECT_FALSE(ToolPanel<tool>::prompt_open(panel<tool>(app)));
    const bool other_open = tool == Tab::Merge ? app.mix.prompt.is_open() : app.merge.prompt.is_open();
    EXPECT_TRUE(other_open) << "another page's prompt stays open";
  };
  escape_on.operator()<Tab::Merge>();
  escape_on.operator()<Tab::Split>();
  escape_on.operator()<Tab::Mix>();
  escape_on.operator()<Tab::Rotate>();
  escape_on.operator()<Tab::Extract>();
  escape_on.operator()<Tab::Insert>();
  escape_on.operator()<Tab::Optimize>();
}

// Boot copies the output defaults of the settings file into every tool page, each taking those it
// uses.
TEST_F(AppUpdateTest, BootCopiesTheOutputDefaultsIntoEveryToolPage) {
  // Every value here differs from the program's default, so a page that kept its own defaults
  // would fail the checks below.
  write_settings(
      "[output]\ndefault_prefix=Mine_\noutput_directory=Manual\noverwrite=true\ndiscard_bookmarks=true\n"
      "compression=Uncompress\npdf_version=1.7\n");
  const App app = booted();
  // Merge, Mix and Insert are checked for these three options alone; the pages that write into a
  // folder are checked for a prefix and a folder mode too, through the second lambda, which calls
  // this one.
  const auto expect_file_options = [](const auto& page, const char* name) {
    EXPECT_EQ(page.compression, Compression::Uncompress) << name;
    EXPECT_EQ(page.pdf_version, PdfVersion::V1_7) << name;
    EXPECT_TRUE(page.overwrite) << name;
  };
  expect_file_options(app.merge, "Merge");
  expect_file_options(app.mix, "Mix");
  expect_file_options(app.insert, "Insert");
  const auto expect_folder_options = [&](const auto& page, const char* name) {
    expect_file_options(page, name);
    EXPECT_EQ(page.prefix, "Mine_") << name;
    EXPECT_EQ(page.output_dir_mode, OutputDirectoryMode::Manual) << name;
  };
  expect_folder_options(app.split, "Split");
  expect_folder_options(app.rotate, "Rotate");
  expect_folder_options(app.extract, "Extract");
  EXPECT_TRUE(app.split.discard_bookmarks);
  EXPECT_TRUE(app.extract.discard_bookmarks);
  // Optimize is checked field by field, as it goes through neither lambda.
  EXPECT_TRUE(app.optimize.overwrite);
  EXPECT_EQ(app.optimize.output_dir_mode, OutputDirectoryMode::Manual);

  // Without a file every page keeps the program's defaults.
  std::filesystem::remove(settings_file());
  // A second boot in the same process: nothing of the first App's settings may stay behind once
  // the file is gone.
  const App plain = booted();
  EXPECT_FALSE(plain.merge.overwrite);
  EXPECT_EQ(plain.rotate.prefix, "Vintrelsheaf_");
  EXPECT_EQ(plain.optimize.output_dir_mode, OutputDirectoryMode::DocumentDirectory);
  EXPECT_EQ(plain.insert.compression, Compression::Compress);
}

}  // namespace
}  // namespace vintrelsheaf
