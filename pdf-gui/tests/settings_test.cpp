/*
 * These tests drive the settings store through a real settings.ini in a private temporary
 * directory, so parsing, rewriting and the file system work are exercised together. A typical test
 * writes raw text, calls a load or save function, then compares the values returned, the outcome
 * and the exact bytes left on disk. The directory override is process-wide state that the fixture
 * sets before each test and clears afterwards. Loading falls back to defaults value by value, or
 * for the whole file when it cannot be parsed, and saving refuses to touch such a file.
 */
#include "app/settings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/settings_values.hpp"
#include "pdf_core/durable.hpp"

namespace vintrelsheaf {
namespace {

namespace fs = std::filesystem;
using pdf_core::Compression;
using pdf_core::PdfVersion;

// Points the settings file at a fresh temporary directory for each test.
class SettingsFileTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the X characters in place, so the pattern must be a writable string and
  // directory_ can take its value only after the call. A failed assertion here keeps the test body
  // from running without a directory.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vintrelsheaf-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    override_settings_directory(directory_);
  }
  // The override outlives the fixture object, so it is cleared before the directory goes;
  // otherwise later code in this process would look for settings in a deleted place. The
  // error_code overload keeps a failed removal from throwing out of the teardown.
  void TearDown() override {
    override_settings_directory(std::nullopt);
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  fs::path file() const { return directory_ / "settings.ini"; }

  void write_file(std::string_view text) const {
    std::ofstream out(file(), std::ios::binary | std::ios::trunc);
    out << text;
  }

  // Binary mode lets tests compare exact bytes. A file that cannot be opened gives an empty
  // string, not an error, so a comparison with expected text still fails visibly.
  std::string read_file() const {
    std::ifstream in(file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Every name in the directory: a write must leave no temporary file behind.
  std::vector<std::string> directory_entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory_)) {
      names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order, so the names are sorted to make comparisons with
    // a fixed list stable.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path directory_;
};

// The override has three states: a directory names the place of the file, an empty path means
// there is no settings path, and nullopt goes back to the directory of the executable. The last
// check depends on the test binary being called pdf-gui-tests.
TEST_F(SettingsFileTest, LivesInTheOverriddenDirectoryOrBesideTheExecutable) {
  EXPECT_EQ(settings_path(), file());
  override_settings_directory(fs::path{});
  EXPECT_EQ(settings_path(), std::nullopt);
  override_settings_directory(std::nullopt);
  const auto executable = executable_path();
  ASSERT_TRUE(executable);
  EXPECT_EQ(executable->filename(), "pdf-gui-tests");
  EXPECT_EQ(settings_path(), executable->parent_path() / "settings.ini");
}

// Comparing with a default-constructed AppSettings alone would still pass if a default changed, so
// the values are also spelled out one by one.
TEST_F(SettingsFileTest, MissingFileGivesEveryDefault) {
  const AppSettings settings = load_app_settings();
  EXPECT_EQ(settings, AppSettings{});
  EXPECT_EQ(settings.startup_tool, Tab::Extract);
  EXPECT_EQ(settings.language, Language::English);
  EXPECT_EQ(settings.theme, Theme::Light);
  EXPECT_TRUE(settings.batch_concurrency.is_auto());
  const OutputSettings output = load_output_settings();
  EXPECT_EQ(output, default_output_settings());
  EXPECT_EQ(output.default_prefix, "Vintrelsheaf_");
  EXPECT_EQ(output.pdf_version, PdfVersion::V1_5);
  EXPECT_EQ(output.compression, Compression::Compress);
  EXPECT_EQ(output.output_directory, OutputDirectoryMode::DocumentDirectory);
  EXPECT_FALSE(output.overwrite);
  EXPECT_FALSE(output.discard_bookmarks);
}

TEST_F(SettingsFileTest, ReadsEachValueByItsRule) {
  // Each case lists only its difference from the defaults. An empty function therefore means that
  // the text is ignored and the default stands.
  struct Case {
    std::string_view name;
    std::string_view file;
    std::function<void(AppSettings&)> expect;  // applied to the defaults
  };
  // Section and key names match in any case, while the theme, language and tool values must match
  // exactly after trimming. Numbers go by value, so 007 gives 7, but 256 is rejected and not
  // wrapped into a byte. A key counts only in its own section, and a syntax error or invalid UTF-8
  // discards even the valid lines before it.
  const Case cases[] = {
      {"theme with blanks", "[appearance]\ntheme = Dark\n", [](auto& s) { s.theme = Theme::Dark; }},
      {"theme lower case", "[appearance]\ntheme=dark\n", [](auto&) {}},
      {"key name upper case", "[Appearance]\nTHEME=Dark\n", [](auto& s) { s.theme = Theme::Dark; }},
      {"language es", "[appearance]\nlanguage=es\n", [](auto& s) { s.language = Language::Spanish; }},
      {"language ES", "[appearance]\nlanguage=ES\n", [](auto&) {}},
      {"startup lower case", "[appearance]\nstartup_tool=merge\n", [](auto&) {}},
      {"startup with blanks", "[appearance]\nstartup_tool=  Merge  \n", [](auto& s) { s.startup_tool = Tab::Merge; }},
      {"startup About", "[appearance]\nstartup_tool=About\n", [](auto&) {}},
      {"concurrency +4", "[advanced]\nbatch_concurrency=+4\n",
       [](auto& s) { s.batch_concurrency = BatchConcurrency::count(4); }},
      {"concurrency 007", "[advanced]\nbatch_concurrency=007\n",
       [](auto& s) { s.batch_concurrency = BatchConcurrency::count(7); }},
      {"concurrency AUTO", "[advanced]\nbatch_concurrency=AUTO\n", [](auto&) {}},
      {"concurrency 256", "[advanced]\nbatch_concurrency=256\n", [](auto&) {}},
      {"overwrite Yes", "[output]\noverwrite=Yes\n", [](auto& s) { s.output.overwrite = true; }},
      {"overwrite other word", "[output]\noverwrite=sure\n", [](auto&) {}},
      {"overwrite without value", "[output]\noverwrite\n", [](auto&) {}},
      {"discard 1", "[output]\ndiscard_bookmarks=1\n", [](auto& s) { s.output.discard_bookmarks = true; }},
      {"version with comment", "[output]\npdf_version=1.7 ; picked by hand\n",
       [](auto& s) { s.output.pdf_version = PdfVersion::V1_7; }},
      {"unknown version", "[output]\npdf_version=1.8\n", [](auto&) {}},
      {"compression", "[output]\ncompression=Neutral\n",
       [](auto& s) { s.output.compression = Compression::Neutral; }},
      {"directory", "[output]\noutput_directory=Manual\n",
       [](auto& s) { s.output.output_directory = OutputDirectoryMode::Manual; }},
      {"empty prefix", "[output]\ndefault_prefix=\n", [](auto& s) { s.output.default_prefix = ""; }},
      {"prefix", "[output]\ndefault_prefix = Scan [2024] \n",
       [](auto& s) { s.output.default_prefix = "Scan [2024]"; }},
      {"repeated key", "[appearance]\ntheme=Dark\ntheme=Light\n", [](auto&) {}},
      {"keys in the wrong section", "[output]\ntheme=Dark\n[appearance]\noverwrite=true\n", [](auto&) {}},
      {"one bad value keeps the others",
       "[output]\npdf_version=9\ncompression=Uncompress\noverwrite=maybe\ndiscard_bookmarks=yes\n",
       [](auto& s) {
         // pdf_version=9 and overwrite=maybe stay at their defaults, while the good values on
         // either side of them are taken.
         s.output.compression = Compression::Uncompress;
         s.output.discard_bookmarks = true;
       }},
      {"unclosed section makes the file unreadable", "[appearance]\ntheme=Dark\n[output\noverwrite=true\n",
       [](auto&) {}},
      {"invalid utf-8 makes the file unreadable", "[appearance]\ntheme=Dark\nx=\xFF\n", [](auto&) {}},
      {"every key",
       "; written by hand\n[appearance]\nlanguage=es\ntheme=Dark\nstartup_tool=Optimize\n"
       "[advanced]\nbatch_concurrency=3\n[output]\npdf_version=2.0\ncompression=Uncompress\n"
       "output_directory=Manual\noverwrite=true\ndiscard_bookmarks=true\ndefault_prefix=Out_\n",
       [](auto& s) {
         // This is positional initialisation, so the values must follow the declaration order of
         // the members. The two adjacent booleans are overwrite and then discard_bookmarks;
         // swapping them would compile unnoticed.
         s = {Language::Spanish,
              Theme::Dark,
              Tab::Optimize,
              BatchConcurrency::count(3),
              {"Out_", OutputDirectoryMode::Manual, true, true, Compression::Uncompress, PdfVersion::V2_0}};
       }},
  };
  // The file is replaced on every pass and both loaders run again, so a result remembered from an
  // earlier read would fail here. The output settings must agree whether they are loaded alone or
  // as part of the application settings.
  for (const auto& c : cases) {
    write_file(c.file);
    AppSettings expected;
    c.expect(expected);
    EXPECT_EQ(load_app_settings(), expected) << c.name;
    EXPECT_EQ(load_output_settings(), expected.output) << c.name;
  }
}

// The directory starts empty, so the save has to create the file. It writes the one key given and
// does not fill in the defaults of the others.
TEST_F(SettingsFileTest, FirstWriteCreatesTheFileWithJustThatKey) {
  EXPECT_EQ(save_setting("appearance", "theme", "Dark"), SaveOutcome::Saved);
  EXPECT_EQ(read_file(), "[appearance]\ntheme=Dark\n");
  EXPECT_EQ(directory_entries(), std::vector<std::string>{"settings.ini"});
}

// A save rewrites the whole document in a normal form: comments go, key names become lower case
// and blanks around the equals sign vanish, so "Foo = bar ; why" turns into "foo=bar". Unknown
// sections and the order of entries survive, a changed key keeps its place, and a new section goes
// to the end.
TEST_F(SettingsFileTest, WriteKeepsOtherSectionsAndKeys) {
  write_file(
      "; my notes\n"
      "[custom]\n"
      "Foo = bar ; why\n"
      "[appearance]\n"
      "language=es\n"
      "theme=Light\n");
  EXPECT_EQ(save_setting("appearance", "theme", "Dark"), SaveOutcome::Saved);
  EXPECT_EQ(save_setting("advanced", "batch_concurrency", "auto"), SaveOutcome::Saved);
  EXPECT_EQ(read_file(),
            "[custom]\n"
            "foo=bar\n"
            "[appearance]\n"
            "language=es\n"
            "theme=Dark\n"
            "[advanced]\n"
            "batch_concurrency=auto\n");
}

// The key already in the section changes where it stands and the unknown one stays. The five
// missing keys are appended after it, with the values that loading had filled in from the
// defaults.
TEST_F(SettingsFileTest, OutputGroupWritesAllSixKeys) {
  write_file("[appearance]\ntheme=Dark\n[output]\ncompression=Compress\nextra=1\n");
  auto output = load_output_settings();
  output.compression = Compression::Neutral;
  EXPECT_EQ(save_output_settings(output), SaveOutcome::Saved);
  EXPECT_EQ(read_file(),
            "[appearance]\n"
            "theme=Dark\n"
            "[output]\n"
            "compression=Neutral\n"
            "extra=1\n"
            "pdf_version=1.5\n"
            "output_directory=DocumentDirectory\n"
            "overwrite=false\n"
            "discard_bookmarks=false\n"
            "default_prefix=Vintrelsheaf_\n");
  EXPECT_EQ(load_output_settings(), output);
}

// Every value differs from its default, so a key that was not written, or was written under
// another name, would read back as the default and fail the final comparison.
TEST_F(SettingsFileTest, EverySettingReadsBackAfterItsWrite) {
  const AppSettings wanted{Language::Spanish,
                           Theme::Dark,
                           Tab::Merge,
                           BatchConcurrency::count(8),
                           {"", OutputDirectoryMode::Manual, true, true, Compression::Uncompress, PdfVersion::V1_3}};
  EXPECT_EQ(save_setting("appearance", "language", setting_text(wanted.language)), SaveOutcome::Saved);
  EXPECT_EQ(save_setting("appearance", "theme", setting_text(wanted.theme)), SaveOutcome::Saved);
  EXPECT_EQ(save_setting("appearance", "startup_tool", setting_text(wanted.startup_tool)), SaveOutcome::Saved);
  EXPECT_EQ(save_setting("advanced", "batch_concurrency", setting_text(wanted.batch_concurrency)),
            SaveOutcome::Saved);
  EXPECT_EQ(save_output_settings(wanted.output), SaveOutcome::Saved);
  EXPECT_EQ(load_app_settings(), wanted);
}

// The three texts fail for different reasons: an unclosed section, an empty key name, and a byte
// C3 followed by 28, which is not a valid UTF-8 continuation. Overwriting such a file would
// destroy what its owner could still repair by hand, so both save functions must leave its bytes
// alone.
TEST_F(SettingsFileTest, UnreadableFileIsNeverReplaced) {
  const std::string_view files[] = {
      "[appearance]\ntheme=Dark\n[broken\n",
      "[appearance]\n=Dark\n",
      "[appearance]\ntheme=Dark\nname=\xC3\x28\n",
  };
  for (const auto text : files) {
    write_file(text);
    EXPECT_EQ(save_setting("appearance", "theme", "Light"), SaveOutcome::ExistingFileUnreadable);
    EXPECT_EQ(save_output_settings(default_output_settings()), SaveOutcome::ExistingFileUnreadable);
    EXPECT_EQ(read_file(), text);
    // Two of the texts hold a well-formed theme=Dark before the broken line, yet the theme stays
    // Light, because no part of an unreadable file is used.
    EXPECT_EQ(load_app_settings(), AppSettings{});
  }
  EXPECT_EQ(directory_entries(), std::vector<std::string>{"settings.ini"});
}

// Written as it stands, this prefix would end its own line and open an appearance section that
// switches the theme to Dark. The checks look at both the loaded values and the raw text for such
// a leak.
TEST_F(SettingsFileTest, PrefixCannotBreakTheFile) {
  auto output = default_output_settings();
  output.default_prefix = "Scan\n[appearance]\ntheme=Dark\r\nx;y#z";
  EXPECT_EQ(save_output_settings(output), SaveOutcome::ValueRefused);
  const auto settings = load_app_settings();
  EXPECT_EQ(settings.theme, Theme::Light);
  EXPECT_EQ(settings.output.default_prefix, "Vintrelsheaf_");
  EXPECT_EQ(read_file().find("\n[appearance]"), std::string::npos);

  EXPECT_EQ(save_setting("output", "default_prefix", "a\nb=c"), SaveOutcome::ValueRefused);
  EXPECT_EQ(load_output_settings().default_prefix, "Vintrelsheaf_");

  // Every prefix without such characters reads back exactly.
  for (const std::string_view prefix : {"", "Vintrelsheaf_", "[x]", "a=b", "Café ü —", "My Report_"}) {
    // Brackets and equals signs are harmless within a value: "default_prefix=a=b" splits at the
    // first equals sign only and reads back as "a=b".
    output.default_prefix = std::string(prefix);
    EXPECT_EQ(save_output_settings(output), SaveOutcome::Saved);
    EXPECT_EQ(load_output_settings().default_prefix, prefix);
  }
}

// A prefix the next start would read back different is never reported saved: the file keeps the
// prefix it had, and the other output settings of the same write are still saved.
TEST_F(SettingsFileTest, PrefixThatWouldReadBackDifferentIsRefused) {
  // Blanks at either end would be trimmed on reading, a line break would end the value early, and
  // the byte FF is not valid UTF-8, so it would make the whole file unreadable. The semicolon and
  // hash cases would not come back whole either.
  const std::string_view prefixes[] = {"Report_ ", " Report_", "\tReport_", "Report;1",
                                       "Report#1", "Report\n", "Report\xFF"};
  for (const auto prefix : prefixes) {
    // The file is reset for each prefix, so Old_ is what must survive and no earlier pass can
    // supply it.
    write_file("[appearance]\ntheme=Dark\n[output]\ndefault_prefix=Old_\n");
    auto output = load_output_settings();
    output.compression = Compression::Uncompress;
    output.default_prefix = std::string(prefix);
    EXPECT_EQ(save_output_settings(output), SaveOutcome::ValueRefused) << prefix;
    // The expected result mixes both halves of the write: the new Uncompress value was saved,
    // while the prefix is still Old_. ValueRefused therefore does not mean that nothing was
    // written.
    auto expected = output;
    expected.default_prefix = "Old_";
    EXPECT_EQ(load_output_settings(), expected) << prefix;

    // A single-key save has nothing else to store, so here a refusal must leave the file byte for
    // byte as it was.
    const auto before = read_file();
    EXPECT_EQ(save_setting("output", "default_prefix", prefix), SaveOutcome::ValueRefused) << prefix;
    EXPECT_EQ(read_file(), before) << prefix;
    EXPECT_EQ(load_app_settings().theme, Theme::Dark) << prefix;
  }
}

// A line break in a key or a closing bracket in a section name would change the structure of the
// file. Bad names report WriteFailed, unlike bad values, which report ValueRefused.
TEST_F(SettingsFileTest, NamesTheFileFormCannotHoldAreNotWritten) {
  write_file("[appearance]\ntheme=Dark\n");
  EXPECT_EQ(save_setting("appearance", "theme\n[x]", "Light"), SaveOutcome::WriteFailed);
  EXPECT_EQ(save_setting("appear]ance", "theme", "Light"), SaveOutcome::WriteFailed);
  EXPECT_EQ(read_file(), "[appearance]\ntheme=Dark\n");
}

// The file on disk says Dark, so getting the defaults back proves that it was not read. The helper
// read_file goes by directory_ and not by the override, so it can show that the file was not
// written either.
TEST_F(SettingsFileTest, WithoutASettingsPathNothingIsReadOrWritten) {
  write_file("[appearance]\ntheme=Dark\n");
  override_settings_directory(fs::path{});
  EXPECT_EQ(load_app_settings(), AppSettings{});
  EXPECT_EQ(load_output_settings(), default_output_settings());
  EXPECT_EQ(save_setting("appearance", "theme", "Light"), SaveOutcome::NoSettingsPath);
  EXPECT_EQ(save_output_settings(default_output_settings()), SaveOutcome::NoSettingsPath);
  override_settings_directory(directory_);
  EXPECT_EQ(read_file(), "[appearance]\ntheme=Dark\n");
}

// A directory standing at the settings path makes the write fail. The failure must leave that
// directory in place and clean up whatever was created beside it, and loading then gives the
// defaults.
TEST_F(SettingsFileTest, FailedWriteLeavesNoTemporaryFile) {
  fs::create_directory(file());
  EXPECT_EQ(save_setting("appearance", "theme", "Dark"), SaveOutcome::WriteFailed);
  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_EQ(directory_entries(), std::vector<std::string>{"settings.ini"});
  EXPECT_EQ(load_app_settings(), AppSettings{});
}

// The written file reaches the disk before it replaces the old one, and its new name after, so
// a power loss cannot leave an empty settings file.
TEST_F(SettingsFileTest, WriteFlushesTheFileThenItsDirectory) {
  write_file("[custom]\nk=v\n");
  struct Flush {
    pdf_core::SyncTarget target;
    fs::path path;
    // This is the content of settings.ini at the moment of the flush, which shows on which side of
    // the replacement the flush happened.
    std::string file_then;
  };
  std::vector<Flush> flushes;
  pdf_core::set_sync_observer([&](pdf_core::SyncTarget target, const fs::path& path) {
    flushes.push_back({target, path, read_file()});
  });
  const SaveOutcome outcome = save_setting("appearance", "theme", "Dark");
  // The observer refers to local variables, so it is removed before the ASSERT below, which can
  // leave the test early and would otherwise keep a dangling callback installed.
  pdf_core::set_sync_observer({});
  EXPECT_EQ(outcome, SaveOutcome::Saved);
  ASSERT_EQ(flushes.size(), 2u);
  EXPECT_EQ(flushes[0].target, pdf_core::SyncTarget::File);
  // The flushed file only has to lie in the same directory, since its temporary name is not fixed.
  // At this point settings.ini still holds the old text, so the new content is flushed before it
  // takes the name.
  EXPECT_EQ(flushes[0].path.parent_path(), directory_);
  EXPECT_EQ(flushes[0].file_then, "[custom]\nk=v\n");
  EXPECT_EQ(flushes[1].target, pdf_core::SyncTarget::Directory);
  EXPECT_EQ(flushes[1].path, directory_);
  // By the directory flush the new text is already visible under the final name, so that flush
  // covers the rename.
  EXPECT_EQ(flushes[1].file_then, "[custom]\nk=v\n[appearance]\ntheme=Dark\n");
}

// The settings file here is a symbolic link. Saving must update the file it points to, with its
// permissions intact, and not put a regular file in place of the link.
TEST_F(SettingsFileTest, WriteKeepsPermissionsAndFollowsALink) {
  const auto real = directory_ / "real.ini";
  {
    std::ofstream out(real);
    out << "[custom]\nk=v\n";
  }
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The relative target is resolved from the directory of the link, so it names real.ini beside
  // it.
  fs::create_symlink("real.ini", file());

  EXPECT_EQ(save_setting("appearance", "theme", "Dark"), SaveOutcome::Saved);
  // symlink_status looks at the link itself; status would follow it and report the regular file
  // behind it.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file())));
  EXPECT_EQ(read_file(), "[custom]\nk=v\n[appearance]\ntheme=Dark\n");
  EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(directory_entries(), (std::vector<std::string>{"real.ini", "settings.ini"}));
}

}  // namespace
}  // namespace vintrelsheaf
