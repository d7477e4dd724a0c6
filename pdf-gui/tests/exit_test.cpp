/*
 * Sends exit requests and window events into a test shell window and checks whether a question
 * opens, which runs are cancelled and when the window exits. A run counts as busy through two
 * separate signs, its running field and its run flag, which stands for the operation thread. The
 * tests move these apart to hold a run that is cancelled while its thread still works. An answer
 * or a cleared flag takes effect through later messages, so the window must be processed
 * repeatedly before its end state can be checked.
 */
#include "app/exit.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/run_harness.hpp"
#include "support/shell_fixture.hpp"
#include "support/shell_window.hpp"
#include "toolkit/test_dialogs.hpp"

namespace vintrelsheaf {
namespace {

using testing::ShellTest;
using testing::ShellWindow;
using ExitTest = ShellTest;

// A run that has been cancelled but whose operation thread has not ended: only its flag is set.
pdf_core::RunFlag busy_operation(RunState& run) {
  // The handle returned shares its state with the flag inside the run, so a test can end the
  // operation later from outside the App.
  start_run(run);
  return run.run_flag;
}

// Plays the operation thread finishing. The flag comes by value, but clearing the copy is seen
// through the run that holds the same flag.
void end_operation(pdf_core::RunFlag flag) { pdf_core::clear_run_flag(std::move(flag)); }

TEST_F(ExitTest, TheRunningToolsAreNamedInTabOrderByTheirFixedNames) {
  App app = booted();
  EXPECT_TRUE(running_tool_names(app).empty());
  // The runs are marked in the order Optimize, Mix, Merge and expected as Merge, Mix, Optimize, so
  // the order cannot come from when they started.
  app.optimize.run.running = true;
  app.mix.run.running = true;
  auto flag = busy_operation(app.merge.run);
  app.merge.run.running = false;  // cancelled, its thread still busy
  EXPECT_EQ(running_tool_names(app), (std::vector<std::string>{"Merge", "Mix", "Optimize"}));
  end_operation(flag);
  // Merge drops out once neither sign is left. Mix and Optimize have only the running field set,
  // and that alone keeps them listed.
  EXPECT_EQ(running_tool_names(app), (std::vector<std::string>{"Mix", "Optimize"}));
}

// Two names are joined by "and" without a comma, three or more take a comma before the "and", and
// an empty list falls back to a sentence that names no tool.
TEST_F(ExitTest, TheQuestionNamesOneTwoOrManyTools) {
  struct Case {
    Language language;
    std::vector<std::string> names;
    std::string first_paragraph;
  };
  const std::vector<Case> cases = {
      {Language::English, {"Mix"}, "A PDF operation is still running in Mix."},
      {Language::Spanish, {"Mix"}, "Todavía hay una operación PDF en curso en Mix."},
      {Language::English, {"Merge", "Rotate"}, "PDF operations are still running in Merge and Rotate."},
      {Language::English,
       {"Merge", "Split", "Optimize"},
       "PDF operations are still running in Merge, Split, and Optimize."},
      {Language::English,
       {"Merge", "Split", "Mix", "Rotate"},
       "PDF operations are still running in Merge, Split, Mix, and Rotate."},
      {Language::English, {}, "A PDF operation is still running."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_paragraph);
    // The language is shared state read by both the body and tr, so it must be set before either
    // side of the comparison is built.
    set_locale(c.language);
    EXPECT_EQ(exit_question_body(c.names), c.first_paragraph + "\n\n" + tr("dialog.exit_close_anyway"));
  }
  // Back to English for the title below, and so that the last case's language does not depend on
  // how the list ends.
  set_locale(Language::English);
  EXPECT_EQ(exit_question_title(), "Operation in progress");
}

TEST_F(ExitTest, WithNothingRunningExitEndsAtOnce) {
  for (const Message& ask : {Message{message::ExitRequested{}}}) {
    toolkit::dialog::TestDialogs dialogs;
    ShellWindow window(booted());
    window.dispatch(ask);
    EXPECT_TRUE(window.exited());
  }
  // The window's close button takes the same path.
  toolkit::dialog::TestDialogs dialogs;
  ShellWindow window(booted());
  window.send(toolkit::window::Event{toolkit::window::CloseRequested{}});
  EXPECT_TRUE(window.exited());
}

TEST_F(ExitTest, NoLeavesEveryRunGoing) {
  // Declared before the window, so it is destroyed after it and outlives any dialog the window
  // opens.
  toolkit::dialog::TestDialogs dialogs;
  App app = booted();
  start_run(app.rotate.run);
  ShellWindow window(app);
  window.send(toolkit::window::Event{toolkit::window::CloseRequested{}});
  ASSERT_TRUE(dialogs.wait_for_open());
  const toolkit::dialog::Request question = dialogs.requests().back();
  EXPECT_EQ(question.kind, toolkit::dialog::Kind::YesNo);
  EXPECT_EQ(question.title, "Operation in progress");
  EXPECT_EQ(question.description, exit_question_body({"Rotate"}));
  // No changes nothing that could be waited for. A rebuild count above this one shows that the
  // answer was handled; without it the checks below could pass before the answer arrived.
  const std::size_t applied = window.rebuild_count();
  dialogs.cancel();  // No
  ASSERT_TRUE(testing::eventually([&] {
    window.process();
    return window.rebuild_count() > applied;
  }));
  EXPECT_FALSE(window.exited());
  EXPECT_TRUE(window.state().rotate.run.running);
  EXPECT_FALSE(window.state().rotate.run.cancel.is_set());
}

// Yes cancels every run and waits for the operations to end, so that their saves clean up,
// before the window closes.
TEST_F(ExitTest, YesCancelsEveryRunAndClosesOnceTheOperationsHaveEnded) {
  toolkit::dialog::TestDialogs dialogs;
  App app = booted();
  const pdf_core::RunFlag merge = busy_operation(app.merge.run);
  const pdf_core::RunFlag insert = busy_operation(app.insert.run);
  ShellWindow window(app);
  window.dispatch(message::ExitRequested{});
  ASSERT_TRUE(dialogs.wait_for_open());
  EXPECT_EQ(dialogs.requests().back().description, exit_question_body({"Merge", "Insert"}));
  dialogs.answer_yes();
  ASSERT_TRUE(window.run_until([](const App& a) { return a.merge.run.cancel.is_set(); }));
  // Both runs already read as stopped with the cancelled text, although their flags are still set.
  // The page does not wait for the thread.
  for (const RunState* run : {&window.state().merge.run, &window.state().insert.run}) {
    EXPECT_FALSE(run->running);
    EXPECT_EQ(run->status_text, cancelled_text());
  }
  // Gives a premature exit the chance to show itself before the check.
  window.process();
  EXPECT_FALSE(window.exited()) << "the operations still run";
  end_operation(merge);
  end_operation(insert);
  EXPECT_TRUE(testing::eventually([&] {
    window.process();
    return window.exited();
  }));
}

// A window destroyed from outside leaves nothing to ask in: the program ends as after Yes, its
// runs cancelled first.
TEST_F(ExitTest, AWindowDestroyedFromOutsideCancelsEveryRunAndEnds) {
  const toolkit::Event destroyed = toolkit::window::Event{toolkit::window::Destroyed{}};
  {
    toolkit::dialog::TestDialogs dialogs;
    ShellWindow window(booted());
    window.send(destroyed);
    EXPECT_TRUE(window.exited()) << "nothing ran";
  }
  toolkit::dialog::TestDialogs dialogs;
  App app = booted();
  const pdf_core::RunFlag optimize = busy_operation(app.optimize.run);
  ShellWindow window(app);
  window.send(destroyed);
  // Checked straight after the send, with no waiting: the cancel is part of handling the event.
  EXPECT_TRUE(window.state().optimize.run.cancel.is_set());
  EXPECT_FALSE(window.state().optimize.run.running);
  EXPECT_EQ(dialogs.requests().size(), 0u) << "no question";
  EXPECT_FALSE(window.exited()) << "the operation still runs";
  end_operation(optimize);
  EXPECT_TRUE(testing::eventually([&] {
    window.process();
    return window.exited();
  }));
}

TEST_F(ExitTest, TheWaitForCancelledRunsIsBounded) {
  App app = booted();
  const pdf_core::RunFlag stuck = busy_operation(app.split.run);
  // This update replaces the shell's own, to use a limit of 20 ms and to turn the end of the wait
  // into a visible change of tab.
  ShellWindow window(app, [](App& a, Message m) -> toolkit::Task<Message> {
    if (std::holds_alternative<message::ExitConfirmed>(m))
      return wait_for_cancelled_runs(a, std::chrono::milliseconds(20));
    if (std::holds_alternative<message::CancelledRunsWaited>(m)) a.current = Tab::About;
    return {};
  });
  window.dispatch(message::ExitConfirmed{true});
  EXPECT_TRUE(window.run_until([](const App& a) { return a.current == Tab::About; }));
  // The flag is still set, so the wait ended by its time limit and not because the operation
  // finished.
  EXPECT_TRUE(stuck.is_set());
}

TEST_F(ExitTest, AnOperationThatDoesNotStopInTimeEndsTheProcessWithStatusZero) {
  // The threadsafe style runs the child as a fresh execution of the test program instead of
  // continuing from a plain fork, which matters where other threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        App app = booted();
        const pdf_core::RunFlag stuck = busy_operation(app.extract.run);
        cancelled_runs_waited(app);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ExitTest, AnswerAfterTheRunsEndedClosesTheOrdinaryWay) {
  App app = booted();
  // Both signs are cleared before the answer comes, as when the operation finishes while the
  // question is still open.
  const pdf_core::RunFlag flag = busy_operation(app.mix.run);
  end_operation(flag);
  app.mix.run.running = false;
  // Yes must still return a task although nothing is left to wait for, otherwise the window would
  // stay open; No returns none.
  EXPECT_FALSE(exit_confirmed(app, true).is_none());
  EXPECT_FALSE(any_operation_busy(app));
  EXPECT_TRUE(exit_confirmed(app, false).is_none());
}

}  // namespace
}  // namespace vintrelsheaf
