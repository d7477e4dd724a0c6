/*
 * Starts the file, folder and yes/no dialog tasks of the pages against scripted dialogs, and
 * checks what each dialog asks for and the single message its answer becomes. A test holds a
 * `TestDialogs` in place of real dialogs and an `Inbox` that starts tasks and collects their
 * messages. Tasks run on other threads, so a test first waits for the dialog to open, then reads
 * its request and answers it, then waits for the message. The interface language is state shared
 * by the whole process, so the fixture puts it back to English after each test.
 */
#include "panels/dialogs.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "main/translation/translations.hpp"
#include "toolkit/test_dialogs.hpp"

namespace vintrelsheaf {
namespace {

using toolkit::Task;
using toolkit::dialog::FileFilter;
using toolkit::dialog::Kind;
using toolkit::dialog::Request;
using toolkit::dialog::TestDialogs;
using Path = std::filesystem::path;

// One page message carrying whichever answer its dialog gives.
struct Msg {
  // The tag given to `files`, `file` or `confirmed`; it tells apart messages of tasks running at
  // the same time.
  std::string name;
  PickedPaths paths;
  PickedPath path;
  // Stays empty unless a yes/no question answered, so a No (false) differs from no answer at all.
  std::optional<bool> yes;
  bool operator==(const Msg&) const = default;
};

// Where started tasks deliver their messages (from the executor's threads).
class Inbox {
 public:
  // The outlet keeps a plain pointer to this inbox, so a started task must have delivered its
  // message before the inbox is destroyed.
  toolkit::Outlet<Msg> outlet() {
    // Notified under the lock, so that the inbox cannot go away between the two.
    return {[this](Msg m) {
              std::lock_guard lock(mutex_);
              messages_.push_back(std::move(m));
              arrived_.notify_all();
            },
            nullptr, nullptr};
  }
  void start(Task<Msg> task) { std::move(task).start(outlet()); }
  // Waits for `count` messages in all; what has arrived by then.
  std::vector<Msg> wait_for(std::size_t count) {
    // `count` is a total since the inbox was made, as messages are never taken out: after
    // `wait_for(1)`, `wait_for(2)` returns the first message again with the second. After ten
    // seconds it returns what there is, possibly fewer, so callers check the size. The copy is
    // made while the lock is held.
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return messages_.size() >= count; });
    return messages_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Msg> messages_;
};

// Builds the callback a task turns its answer into a message with. The name is captured by value
// because the callback outlives this call.
auto files(std::string name) {
  return [name](PickedPaths paths) { return Msg{name, std::move(paths), {}, {}}; };
}
auto file(std::string name) {
  return [name](PickedPath path) { return Msg{name, {}, std::move(path), {}}; };
}
auto confirmed(std::string name) {
  return [name](bool yes) { return Msg{name, {}, {}, yes}; };
}

class DialogsTest : public ::testing::Test {
 protected:
  // Runs even when a test stops at a failed ASSERT, so Spanish cannot leak into tests that expect
  // English titles.
  void TearDown() override { set_locale(Language::English); }
};

const FileFilter pdf{"PDF", {"pdf"}};

// Every dialog a page opens: its start message, what it shows, and the message each answer gives.
TEST_F(DialogsTest, EveryPageDialogShowsItsTextsAndAnswersWithOneMessage) {
  struct Use {
    std::string name;  // page and start message
    // A factory and not a task, since starting a task consumes it and each row is run twice, once
    // answered and once cancelled.
    std::function<Task<Msg>()> task;
    Kind kind;
    std::string title;
    std::optional<FileFilter> filter;
    std::string description;
  };
  // Titles are written out in English instead of looked up, so a wrong key or a changed text shows
  // as a failure.
  const std::string select_files = "Select PDF files";
  const std::string select_list = "Select a text or CSV file listing PDF paths";
  const std::string select_file = "Select PDF file";
  const std::string select_folder = "Select output directory";
  const std::string clear_title = "Clear all settings";
  const FileFilter list_filter{"Text or CSV", {"txt", "csv"}};
  const std::optional<FileFilter> no_filter;
  auto add_files = [](Tab panel) {
    return [panel] { return pick_pdf_files_task<Msg>(panel, files("FilesPicked")); };
  };
  auto add_from_list = [] { return pick_list_file_task<Msg>(file("ListFilePicked")); };
  auto browse_destination = [](Tab panel) {
    return [panel] { return save_pdf_as_task<Msg>(panel, file("DestinationPicked")); };
  };
  auto browse_output_dir = [] { return pick_output_directory_task<Msg>(file("OutputDirPicked")); };
  auto clear_settings = [](Tab panel) {
    return [panel] { return confirm_clear_settings_task<Msg>(panel, confirmed("ClearSettingsConfirmed")); };
  };
  // Looked up while the table is built, so the language must already be English here.
  auto body = [](const char* key) { return tr(key); };
  const std::vector<Use> uses = {
      {"Merge AddFiles", add_files(Tab::Merge), Kind::OpenFiles, select_files, pdf, ""},
      {"Merge AddFromList", add_from_list, Kind::OpenFile, select_list, list_filter, ""},
      {"Merge BrowseDestination", browse_destination(Tab::Merge), Kind::SaveFile, "Save merged PDF as", pdf, ""},
      {"Merge ClearSettings", clear_settings(Tab::Merge), Kind::YesNo, clear_title, no_filter,
       body("merge.clear_body")},
      {"Mix AddFiles", add_files(Tab::Mix), Kind::OpenFiles, select_files, pdf, ""},
      {"Mix AddFromList", add_from_list, Kind::OpenFile, select_list, list_filter, ""},
      {"Mix BrowseDestination", browse_destination(Tab::Mix), Kind::SaveFile, "Save mixed PDF as", pdf, ""},
      {"Mix ClearSettings", clear_settings(Tab::Mix), Kind::YesNo, clear_title, no_filter, body("mix.clear_body")},
      {"Rotate AddFiles", add_files(Tab::Rotate), Kind::OpenFiles, select_files, pdf, ""},
      {"Rotate AddFromList", add_from_list, Kind::OpenFile, select_list, list_filter, ""},
      {"Rotate BrowseOutputDir", browse_output_dir, Kind::PickFolder, select_folder, no_filter, ""},
      {"Rotate ClearSettings", clear_settings(Tab::Rotate), Kind::YesNo, clear_title, no_filter,
       body("rotate.clear_body")},
      {"Extract AddFiles", add_files(Tab::Extract), Kind::OpenFiles, select_files, pdf, ""},
      {"Extract AddFromList", add_from_list, Kind::OpenFile, select_list, list_filter, ""},
      {"Extract BrowseOutputDir", browse_output_dir, Kind::PickFolder, select_folder, no_filter, ""},
      {"Extract ClearSettings", clear_settings(Tab::Extract), Kind::YesNo, clear_title, no_filter,
       body("extract.clear_body")},
      {"Optimize AddFiles", add_files(Tab::Optimize), Kind::OpenFiles, select_files, FileFilter{"PDF Files", {"pdf"}},
       ""},
      {"Optimize AddFromList", add_from_list, Kind::OpenFile, select_list, list_filter, ""},
      {"Optimize BrowseOutputDir", browse_output_dir, Kind::PickFolder, select_folder, no_filter, ""},
      {"Optimize ClearSettings", clear_settings(Tab::Optimize), Kind::YesNo, clear_title, no_filter,
       body("optimize.clear_body")},
      {"Split BrowseInput", [] { return pick_pdf_file_task<Msg>(file("InputPicked")); }, Kind::OpenFile, select_file,
       pdf, ""},
      {"Split BrowseOutputDir", browse_output_dir, Kind::PickFolder, select_folder, no_filter, ""},
      {"Split ClearSettings", clear_settings(Tab::Split), Kind::YesNo, clear_title, no_filter,
       body("split.clear_body")},
      {"Insert BrowseBase", [] { return pick_pdf_file_task<Msg>(file("BasePicked")); }, Kind::OpenFile, select_file,
       pdf, ""},
      {"Insert BrowseInsert", [] { return pick_pdf_file_task<Msg>(file("InsertPicked")); }, Kind::OpenFile,
       select_file, pdf, ""},
      {"Insert BrowseDestination", browse_destination(Tab::Insert), Kind::SaveFile, "Save PDF as", pdf, ""},
      {"Insert ClearSettings", clear_settings(Tab::Insert), Kind::YesNo, clear_title, no_filter,
       body("insert.clear_body")},
  };
  for (const Use& use : uses) {
    SCOPED_TRACE(use.name);
    // Each pass has its own dialogs and inbox, so request 0 and the first message can only belong
    // to this pass.
    for (bool cancel : {false, true}) {
      SCOPED_TRACE(cancel ? "cancelled" : "chosen");
      TestDialogs dialogs;
      Inbox inbox;
      inbox.start(use.task());
      ASSERT_TRUE(dialogs.wait_for_open());
      const Request request = dialogs.requests().at(0);
      EXPECT_EQ(request.kind, use.kind);
      EXPECT_EQ(request.title, use.title);
      EXPECT_EQ(request.filter, use.filter);
      EXPECT_EQ(request.description, use.description);
      if (use.kind == Kind::YesNo) {
        // True only when the text starts with "Reset all ". The expected body comes from the same
        // lookup as the dialog's, so this catches a lookup that gives back just the key.
        EXPECT_EQ(use.description.rfind("Reset all ", 0), 0u);
      }

      // Paths come back as the dialog gave them, in its order; only a save target whose name has
      // no extension gets the PDF filter's.
      const PickedPaths chosen = use.kind == Kind::OpenFiles ? PickedPaths{"/in/b.pdf", "/in/A.PDF"}
                                                             : PickedPaths{"/picked/name without extension"};
      if (cancel) dialogs.cancel();
      else if (use.kind == Kind::YesNo) dialogs.answer_yes();
      else dialogs.choose(chosen);
      const std::vector<Msg> got = inbox.wait_for(1);
      ASSERT_EQ(got.size(), 1u);
      const Msg& m = got[0];
      // Cancelling still sends a message: an empty list, an empty path or a No, depending on the
      // kind.
      switch (use.kind) {
        case Kind::OpenFiles:
          EXPECT_EQ(m.paths, cancel ? PickedPaths{} : chosen);
          EXPECT_EQ(m.name, "FilesPicked");
          break;
        case Kind::YesNo:
          EXPECT_EQ(m.yes, std::optional<bool>(!cancel));
          EXPECT_EQ(m.name, "ClearSettingsConfirmed");
          break;
        case Kind::SaveFile:
          EXPECT_EQ(m.path, cancel ? PickedPath{} : PickedPath{"/picked/name without extension.pdf"});
          break;
        // Single files and folders: the path comes back untouched, still without an extension.
        // Names are not compared here, as several are in use.
        default: EXPECT_EQ(m.path, cancel ? PickedPath{} : PickedPath{chosen[0]});
      }
      EXPECT_EQ(dialogs.open_count(), 0u);
    }
  }
}

// Closing the question, or a question that cannot be shown at all, is No.
TEST_F(DialogsTest, AQuestionThatCannotBeShownIsNo) {
  // No `TestDialogs` exists in this test, so neither dialog can be shown, yet both tasks must
  // still deliver.
  Inbox inbox;
  inbox.start(confirm_clear_settings_task<Msg>(Tab::Optimize, confirmed("ClearSettingsConfirmed")));
  inbox.start(pick_pdf_files_task<Msg>(Tab::Merge, files("FilesPicked")));
  const std::vector<Msg> got = inbox.wait_for(2);
  ASSERT_EQ(got.size(), 2u);
  // The two messages may arrive in either order, so they are told apart by name.
  for (const Msg& m : got) {
    if (m.name == "ClearSettingsConfirmed") EXPECT_EQ(m.yes, std::optional<bool>(false));
    else EXPECT_TRUE(m.paths.empty());
  }
}

TEST_F(DialogsTest, TextsFollowTheLanguageOfTheMomentTheDialogOpens) {
  TestDialogs dialogs;
  Inbox inbox;
  // Built in English but started after the switch to Spanish: the Spanish title below shows that
  // texts are looked up at the start, not when the task is made.
  Task<Msg> built_in_english = pick_pdf_files_task<Msg>(Tab::Optimize, files("FilesPicked"));
  set_locale(Language::Spanish);
  inbox.start(std::move(built_in_english));
  inbox.start(confirm_clear_settings_task<Msg>(Tab::Split, confirmed("ClearSettingsConfirmed")));
  ASSERT_TRUE(dialogs.wait_for_open(2));
  const std::vector<Request> requests = dialogs.requests();
  EXPECT_EQ(requests[0].title, "Seleccionar archivos PDF");
  EXPECT_EQ(requests[0].filter, (FileFilter{"Archivos PDF", {"pdf"}}));
  EXPECT_EQ(requests[1].title, "Restablecer toda la configuración");
  EXPECT_EQ(requests[1].description, tr("split.clear_body"));
  // Without this, a missing translation would pass the line above, with the key on both sides.
  EXPECT_NE(requests[1].description, "split.clear_body");
  dialogs.cancel();
  dialogs.cancel();
  EXPECT_EQ(inbox.wait_for(2).size(), 2u);
}

// A second start while a dialog is open opens a second one; each answers with its own message.
TEST_F(DialogsTest, TwoOpenDialogsAnswerIndependently) {
  TestDialogs dialogs;
  Inbox inbox;
  inbox.start(pick_pdf_file_task<Msg>(file("BasePicked")));
  inbox.start(pick_pdf_file_task<Msg>(file("InsertPicked")));
  ASSERT_TRUE(dialogs.wait_for_open(2));
  // Answers the dialog opened first, so "/in/base.pdf" arrives under BasePicked.
  dialogs.choose({"/in/base.pdf"});
  // Waiting here before the second answer fixes the order of the messages, which the checks by
  // index below rely on.
  ASSERT_EQ(inbox.wait_for(1).size(), 1u);
  dialogs.cancel();
  const std::vector<Msg> got = inbox.wait_for(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (Msg{"BasePicked", {}, Path("/in/base.pdf"), {}}));
  EXPECT_EQ(got[1], (Msg{"InsertPicked", {}, std::nullopt, {}}));
}

}  // namespace
}  // namespace vintrelsheaf
