/*
 * Applies Insert messages to the panel and returns whatever work they start as a task.
 * insert_update gives page_update three callables: own for the messages that belong to this page
 * alone, run for starting an insert, and done for wording its result. A run consults
 * insert_run_refusal first, and insert_options then turns the same fields into the core's record,
 * so a field added to one usually concerns the other.
 */
#include "panels/insert/update.hpp"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "main/translation/translations.hpp"
#include "panels/page_update.hpp"
#include "panels/single_input/count_text.hpp"
#include "panels/typed_path.hpp"
#include "pdf_core/page_ranges.hpp"

namespace vintrelsheaf {
namespace {

namespace ins = insert_message;
using pdf_core::InsertSummary;
using Task = toolkit::Task<InsertMessage>;

// Anything but Base counts as the insert file, so the function swaps the page's two inputs.
InsertFile other_file(InsertFile file) { return file == InsertFile::Base ? InsertFile::Insert : InsertFile::Base; }

Task file_loaded(InsertPanel& panel, InsertFile file, InputLoad load) {
  const bool tried_password = load.password.has_value();
  // The load is moved away here, which is why tried_password is taken before this call and not
  // read from the load afterwards.
  const LoadApplied applied = single_input::file_loaded<InsertPage>(panel, file, std::move(load));
  // The other input may be the same file: read again with the password just kept, it opens
  // without asking a second time. A different locked file is simply read again, still locked.
  const InsertFile other = other_file(file);
  // Only a load that succeeded with a password can have something new to offer the other input, so
  // an ordinary load does not cause a second read.
  if (applied.effect == LoadEffect::Loaded && tried_password &&
      insert_input(panel, other).lock == pdf_core::LockState::Locked) {
    return single_input::load_file<InsertPage>(panel, other, trimmed_path(insert_input(panel, other).path));
  }
  return {};
}

Task run(InsertPanel& panel) {
  // The options are built inside the start callable, not ahead of the check: insert_options copies
  // panel.run.cancel, and a copy made earlier would hold whatever token the panel had before
  // start_if_allowed ran.
  return start_if_allowed<InsertMessage>(
      panel.run, [&] { return insert_run_refusal(panel); },
      [&] { return run_stream<InsertMessage>(panel.run, bind_job(&pdf_core::run_insert, insert_options(panel))); });
}

// The page's own messages (page_update has given the others to their shared pieces).
constexpr auto own = []<class T>(InsertPanel& panel, T& message) -> Task {
  if constexpr (std::is_same_v<T, ins::RepeatPagesEdited>) {
    panel.repeat_pages = std::move(message.text);
  } else if constexpr (std::is_same_v<T, ins::RepeatIntervalEdited>) {
    panel.repeat_interval = std::move(message.text);
  } else if constexpr (std::is_same_v<T, ins::ToggleInsertSettings>) {
    panel.show_insert_settings = !panel.show_insert_settings;
  } else if constexpr (std::is_same_v<T, ins::FileLoaded>) {
    return file_loaded(panel, message.file, std::move(message.load));
  } else {
    // The condition depends on T, so it fires only for a type that reaches this branch. A new
    // alternative of InsertMessage therefore fails to compile until a branch here or a shared
    // piece takes it.
    static_assert(no_handler_for<T>, "an Insert message that nothing handles");
  }
  // Branches that only store a value end here with an empty task; FileLoaded is the one that may
  // return work.
  return {};
};

}  // namespace

Task insert_update(InsertPanel& panel, InsertMessage message) {
  const auto done = [](const InsertPanel&, const InsertSummary& summary) { return insert_done_text(summary); };
  return page_update<InsertPage>(panel, std::move(message), own, run, done);
}

std::optional<std::string> insert_run_refusal(const InsertPanel& panel) {
  using pdf_core::LockState;
  const std::optional<std::uint32_t> n = read_count(panel.repeat_interval);
  // The order of the rows decides which text the user sees when several checks fail: a locked
  // input comes before a blank path. An empty optional does not equal 0u, so an interval that
  // cannot be read meets only the "enter" row, and a 0 only the "positive" row.
  return first_refusal(
      {{panel.base.lock == LockState::Locked || panel.insert.lock == LockState::Locked, "common.enter_passwords"},
       {!is_non_blank(panel.base.path), "insert.select_base"},
       {!is_non_blank(panel.insert.path), "insert.select_insert"},
       {!is_non_blank(panel.repeat_pages), "insert.enter_repeat_pages"},
       {!n, "insert.enter_repeat_interval"},
       {n == 0u, "insert.repeat_interval_positive"},
       {!is_non_blank(panel.destination), "insert.select_destination"}});
}

pdf_core::InsertOptions insert_options(const InsertPanel& panel) {
  pdf_core::InsertOptions options;
  options.base = trimmed_path(panel.base.path);
  options.insert = trimmed_path(panel.insert.path);
  options.insert_pages = std::string(pdf_core::trim_unicode(panel.repeat_pages));
  options.output = trimmed_path(panel.destination);
  options.passwords = panel.passwords;
  options.cancel = panel.run.cancel;
  // Keeps the interval at 1 or more for a caller that skipped the refusal check: unreadable text
  // becomes 1 through value_or, 0 is raised to 1 by max, and 5 stays 5.
  options.repeat_every_n = std::max<std::uint32_t>(read_count(panel.repeat_interval).value_or(1), 1);
  options.overwrite = panel.overwrite;
  options.compression = panel.compression;
  options.version = panel.pdf_version;
  return options;
}

std::string insert_done_text(const InsertSummary& summary) {
  return tr("insert.done", {{"count", summary.count}, {"points", summary.points}, {"pages", summary.pages}});
}

}  // namespace vintrelsheaf
