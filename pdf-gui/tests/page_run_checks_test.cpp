// The checks a Run meets on the Mix and Rotate pages, in their order: nothing at all while the
// latest run's operation is still going, then a locked row without its password, then a blank
// destination or output folder; a field with blanks around it passes. And the Run button, which
// answers only where a Run could start (an empty table too) and turns into Cancel while running.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "main/translations.hpp"
#include "panels/mix/update.hpp"
#include "panels/mix/view.hpp"
#include "panels/rotate/update.hpp"
#include "panels/rotate/view.hpp"
#include "support/draw_log.hpp"
#include "support/screen.hpp"
#include "support/table_rows.hpp"
#include "widgets/passwords.hpp"

namespace vintrelsheaf {
namespace {

namespace pm = panel_message;
using pdf_core::LockState;
using testing::file_row;

// Adapts the Mix page to the names the typed tests call. A page added to Pages needs the same set
// of members, because the test bodies reach a panel's differing parts only through them.
struct MixPage {
  using Panel = MixPanel;
  using Message = MixMessage;
  static constexpr const char* blank_key = "common.select_destination";
  static constexpr const char* valid = "/tmp/out.pdf";
  static Panel with_row(LockState lock) {
    Panel panel = mix_columns();
    // A Mix row wraps the file in a MixInput, while a Rotate row is the file itself, so the tests
    // read a row's path through row_file.
    panel.list.rows = {pdf_core::MixInput{file_row("a.pdf", 1000, 4, 0, lock), 1, false}};
    return panel;
  }
  // Returned by reference, so a case sets the field by assigning to the result.
  static std::string& required(Panel& panel) { return panel.destination; }
  static toolkit::Task<MixMessage> run(Panel& panel) { return mix_update(panel, pm::Run{}); }
  static Panel empty() { return mix_columns(); }
  static toolkit::Element<MixMessage> view(const Panel& panel) { return mix_view(panel); }
};

// Same member names as MixPage, but the required field is the output folder, with its own refusal
// key.
struct RotatePage {
  using Panel = RotatePanel;
  using Message = RotateMessage;
  static constexpr const char* blank_key = "rotate.select_output";
  static constexpr const char* valid = "/tmp/out";
  static Panel with_row(LockState lock) {
    Panel panel = rotate_columns();
    panel.list.rows = {file_row("a.pdf", 1000, 4, 0, lock)};
    return panel;
  }
  static std::string& required(Panel& panel) { return panel.output_dir; }
  static toolkit::Task<RotateMessage> run(Panel& panel) { return rotate_update(panel, pm::Run{}); }
  static Panel empty() { return rotate_columns(); }
  static toolkit::Element<RotateMessage> view(const Panel& panel) { return rotate_view(panel); }
};

// The fixture holds no state: each case builds its own panel, so nothing carries over from one
// case to the next.
template <class Page>
class PageRunChecks : public ::testing::Test {};
using Pages = ::testing::Types<MixPage, RotatePage>;
TYPED_TEST_SUITE(PageRunChecks, Pages);

TYPED_TEST(PageRunChecks, ThePasswordsFirstThenTheRequiredFieldAndNothingWhileTheLastOperationGoes) {
  using Page = TypeParam;
  const std::string valid = Page::valid;
  struct Case {
    std::string name;
    LockState lock;
    bool password_stored;
    std::string required;
    bool busy;
    std::optional<std::string> status;  // the refusal's key, or none when a run starts
  };
  // The first case breaks both rules at once, so the password message proves that check comes
  // first. The blanks of the second include an ideographic and a no-break space, so trimming ASCII
  // blanks alone would not pass. The last case is also locked and blank: were the busy check made
  // later, one of those refusals would replace "before".
  const std::vector<Case> cases = {
      {"a locked row and a blank field", LockState::Locked, false, "", false, "common.enter_passwords"},
      {"a field of blanks only", LockState::Unencrypted, false, " \t\u3000\u00a0", false, Page::blank_key},
      {"a locked row whose password is stored", LockState::Locked, true, valid, false, std::nullopt},
      {"a field with blanks around it", LockState::Unlocked, false, "  " + valid + "  ", false, std::nullopt},
      {"the last run's operation still going", LockState::Locked, false, "", true, "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    typename Page::Panel panel = Page::with_row(c.lock);
    if (c.password_stored) store_password(panel.passwords, row_file(panel.list.rows[0]).path, "pw");
    Page::required(panel) = c.required;
    // Starting and then cancelling leaves the operation busy with running false. The marker is
    // written last, so whatever the two calls leave in the status can't be mistaken for it.
    if (c.busy) {
      start_run(panel.run);
      cancel_run(panel.run);
      panel.run.status_text = "before";
    }
    // The task is only inspected, never executed: a non-empty one means that a run was started.
    auto task = Page::run(panel);
    if (!c.status) {
      EXPECT_FALSE(task.is_none());
      EXPECT_TRUE(panel.run.running);
      EXPECT_TRUE(operation_busy(panel.run));
      EXPECT_FALSE(panel.run.status_text);
      cancel_run(panel.run);
      continue;
    }
    EXPECT_TRUE(task.is_none());
    EXPECT_FALSE(panel.run.running);
    if (c.busy) {
      EXPECT_EQ(panel.run.status_text, "before") << "ignored: not even the status changes";
      EXPECT_FALSE(panel.run.status_is_error);
    } else {
      // Here the status is a translation key, whereas the busy case holds the literal marker,
      // hence the separate branches.
      EXPECT_EQ(panel.run.status_text, tr(*c.status));
      EXPECT_TRUE(panel.run.status_is_error);
    }
  }
}

TYPED_TEST(PageRunChecks, TheRunButtonAnswersWithTheFieldSetNoOperationGoingAndNoLoadAndCancelAlways) {
  using Page = TypeParam;
  using Message = typename Page::Message;
  const std::string valid = Page::valid;
  struct Case {
    std::string name;
    bool rows = true;
    std::string required;
    bool loading = false;
    bool busy = false;
    bool running = false;
    std::string label = "Run";
    std::vector<Message> sent;
  };
  // The running case leaves the field blank and the operation busy, either of which silences Run,
  // to show that Cancel depends on neither.
  const std::vector<Case> cases = {
      {"ready", true, valid, false, false, false, "Run", {pm::Run{}}},
      {"ready with an empty table", false, valid, false, false, false, "Run", {pm::Run{}}},
      {"a blank field", true, " \t", false, false, false, "Run", {}},
      {"files still loading", true, valid, true, false, false, "Run", {}},
      {"a cancelled run's operation still going", true, valid, false, true, false, "Run", {}},
      {"running", true, "", false, true, true, "Cancel", {pm::Cancel{}}},
  };
  // Tall enough to show the whole page, its run row among it.
  testing::Screen<Message> screen{{1300, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    typename Page::Panel panel = c.rows ? Page::with_row(LockState::Unencrypted) : Page::empty();
    Page::required(panel) = c.required;
    panel.loading = c.loading;
    // The running flag is assigned after start_run so that the case's value stands: busy with
    // running false gives a Run button that sends nothing.
    if (c.busy) start_run(panel.run);
    panel.run.running = c.running;
    screen.view(Page::view(panel));
    const testing::DrawLog log = testing::record(screen);
    const testing::DrawnText* label = log.text(c.label);
    // A missing label ends the whole test, later cases included, since the pointer is dereferenced
    // next.
    ASSERT_TRUE(label) << c.label;
    // Clicks just inside the label's text: one at (100, 200) of size 20 is clicked at (103, 212).
    // A button that doesn't answer yields an empty list.
    EXPECT_EQ(screen.click({label->position.x + 3, label->position.y + label->size * 0.6f}), c.sent);
  }
}

}  // namespace
}  // namespace vintrelsheaf
