/*
 * Carries the program from a wish to exit to its end, in steps linked by tasks and messages.
 * exit_requested ends at once when no tool counts as running and asks otherwise; exit_confirmed
 * cancels the runs and, if an operation is still busy, starts a wait; cancelled_runs_waited
 * handles the end of that wait. Two tests are kept apart: counts_as_running decides which tools
 * are named and whether to ask, operation_busy whether there is something to wait for.
 */
#include "app/exit.hpp"

#include <thread>
#include <utility>

#include "app/settings_writer.hpp"
#include "main/translation/translations.hpp"
#include "toolkit/dialog.hpp"
#include "toolkit/future.hpp"
#include "toolkit/system.hpp"

namespace vintrelsheaf {

namespace {
// Pause between two looks at the flags; the wait can overrun its limit by about one such pause.
constexpr std::chrono::milliseconds busy_poll{5};

std::vector<pdf_core::RunFlag> busy_flags(const App& app) {
  std::vector<pdf_core::RunFlag> flags;
  for_each_tool([&](auto tool) {
    const RunState& run = panel<decltype(tool)::value>(app).run;
    if (operation_busy(run)) flags.push_back(run.run_flag);
  });
  return flags;
}

std::string joined(const std::vector<std::string>& names, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += ", ";
    out += names[i];
  }
  return out;
}
}  // namespace

std::vector<std::string> running_tool_names(const App& app) {
  std::vector<std::string> names;
  for_each_tool([&](auto tool) {
    constexpr Tab t = decltype(tool)::value;
    if (counts_as_running(panel<t>(app).run)) names.emplace_back(tool_name(t));
  });
  return names;
}

std::string exit_question_title() { return tr("dialog.operation_in_progress"); }

std::string exit_question_body(const std::vector<std::string>& names) {
  std::string message;
  switch (names.size()) {
    // This message takes no names, so an empty list does not reach names[0] or names.back().
    case 0: message = tr("exit.one_running"); break;
    case 1: message = tr("exit.one_module", {{"module", names[0]}}); break;
    case 2: message = tr("exit.two_modules", {{"a", names[0]}, {"b", names[1]}}); break;
    default:
      // For Merge, Split and Mix, joined takes the first two, so "rest" is "Merge, Split" and
      // "last" is "Mix".
      message = tr("exit.many_modules", {{"rest", joined(names, names.size() - 1)}, {"last", names.back()}});
      break;
  }
  return message + "\n\n" + tr("dialog.exit_close_anyway");
}

toolkit::Task<Message> exit_confirmation(std::vector<std::string> names) {
  toolkit::dialog::Question question{exit_question_title(), exit_question_body(names)};
  return toolkit::Task<Message>::perform(toolkit::dialog::ask_yes_no(std::move(question)),
                                         [](bool yes) { return Message{message::ExitConfirmed{yes}}; });
}

void cancel_every_run(App& app) {
  for_each_tool([&](auto tool) { cancel_if_running(panel<decltype(tool)::value>(app).run); });
}

bool any_operation_busy(const App& app) { return !busy_flags(app).empty(); }

toolkit::Task<Message> wait_for_cancelled_runs(const App& app, std::chrono::milliseconds limit) {
  // The lambda owns its list of flags and holds no reference to app, because it runs off the GUI
  // thread. An operation that starts later is not watched.
  auto wait = [flags = busy_flags(app), limit] {
    // The flags are plain atomics that the operation threads clear as they end; exit is the only
    // time anything waits on them, so a short sleep between looks is enough.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto busy = [&] {
      for (const pdf_core::RunFlag& flag : flags)
        if (flag.is_set()) return true;
      return false;
    };
    while (busy() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(busy_poll);
    return true;
  };
  return toolkit::Task<Message>::perform(toolkit::blocking(std::move(wait)),
                                         [](auto) { return Message{message::CancelledRunsWaited{}}; });
}

toolkit::Task<Message> exit_requested(const App& app) {
  std::vector<std::string> names = running_tool_names(app);
  if (names.empty()) return toolkit::Task<Message>::exit();
  return exit_confirmation(std::move(names));
}

toolkit::Task<Message> exit_confirmed(App& app, bool yes) {
  if (!yes) return {};
  cancel_every_run(app);
  // Tested after the cancel, so the wait is skipped when no operation is left.
  if (!any_operation_busy(app)) return toolkit::Task<Message>::exit();
  return wait_for_cancelled_runs(app);
}

toolkit::Task<Message> cancelled_runs_waited(const App& app) {
  // The wait sends the same message whether the operations ended or time ran out, so the flags are
  // read again to tell the two apart.
  if (!any_operation_busy(app)) return toolkit::Task<Message>::exit();
  // An operation did not stop in time: end at once rather than keep a window that promised to
  // close. Settings changes still on their way are written first.
  flush_settings_writes();
  toolkit::exit_process(0);
}

}  // namespace vintrelsheaf
