/*
 * Gives seven different tool pages one static shape, so that a typed test can drive any of them
 * through the same names. Updates and views forward to the page's own functions; a ready panel is
 * the default one with its inputs and output filled in. The run messages are made by hand, so a
 * test can feed them to update without a real run. Their figures and the ready paths must agree
 * with late_done_line in pages.hpp, which spells out the resulting text.
 */
#include "support/pages.hpp"

#include <type_traits>
#include <utility>

#include "panels/extract/update.hpp"
#include "panels/extract/view.hpp"
#include "panels/insert/update.hpp"
#include "panels/insert/view.hpp"
#include "panels/merge/update.hpp"
#include "panels/merge/view.hpp"
#include "panels/mix/update.hpp"
#include "panels/mix/view.hpp"
#include "panels/optimize/update.hpp"
#include "panels/optimize/view.hpp"
#include "panels/panel_view.hpp"
#include "panels/rotate/update.hpp"
#include "panels/rotate/view.hpp"
#include "panels/split/update.hpp"
#include "panels/split/view.hpp"

namespace vintrelsheaf::testing {

namespace {
// The order is fixed: progress at 3 of 4 pages, then success, then failure. The two outcomes are
// alternatives, not the course of one run. Callers name Message explicitly, since the arguments
// they pass are Finished values that must first convert to it. The braced list copies its elements
// into the vector, so Message has to be copyable.
template <class Message>
std::vector<Message> ended_run_messages(Message success, Message failure) {
  return {Message{panel_message::Progress{pdf_core::ProgressEvent{pdf_core::event::Pages{3, 4}}}}, std::move(success),
          std::move(failure)};
}
}  // namespace

// The panel is changed in place; the returned task goes back to the caller, who has to run it for
// its messages to arrive.
auto Merge::update(Panel& panel, Message message) -> toolkit::Task<Message> {
  return merge_update(panel, std::move(message));
}

auto Merge::view(const Panel& panel) -> toolkit::Element<Message> { return merge_view(panel); }

auto Merge::defaults() -> Panel { return merge_columns(); }

// The late success line counts these rows and names the destination without its folder: three rows
// and merged.pdf give "3 files merged into 5 pages (output: merged.pdf)".
auto Merge::ready() -> Panel {
  Panel panel = defaults();
  panel.list.rows = {file_row("a.pdf"), file_row("b.pdf"), file_row("c.pdf")};
  panel.destination = "/tmp/out/merged.pdf";
  return panel;
}

// The type inside Finished picks the outcome: a number is the success, here 5 pages, and a string
// is the failure's text.
auto Merge::run_messages() -> std::vector<Message> {
  return ended_run_messages<Message>(panel_message::Finished<Result>{5u},
                                     panel_message::Finished<Result>{std::string("broken")});
}

auto Mix::update(Panel& panel, Message message) -> toolkit::Task<Message> {
  return mix_update(panel, std::move(message));
}

auto Mix::view(const Panel& panel) -> toolkit::Element<Message> { return mix_view(panel); }

auto Mix::defaults() -> Panel { return mix_columns(); }

auto Mix::ready() -> Panel {
  Panel panel = defaults();
  // A row here wraps the file row in a MixInput, so the table cannot be filled with bare file rows
  // as in Merge.
  panel.list.rows = {pdf_core::MixInput{file_row("a.pdf"), 1, false}};
  panel.destination = "/tmp/out/mixed.pdf";
  return panel;
}

auto Mix::run_messages() -> std::vector<Message> {
  return ended_run_messages<Message>(panel_message::Finished<Result>{5u},
                                     panel_message::Finished<Result>{std::string("broken")});
}

auto Rotate::update(Panel& panel, Message message) -> toolkit::Task<Message> {
  return rotate_update(panel, std::move(message));
}

auto Rotate::view(const Panel& panel) -> toolkit::Element<Message> { return rotate_view(panel); }

auto Rotate::defaults() -> Panel { return rotate_columns(); }

// The output is a folder, not a destination file, and the late success line shows it whole, as
// "saved to /tmp/out".
auto Rotate::ready() -> Panel {
  Panel panel = defaults();
  panel.list.rows = {file_row("a.pdf")};
  panel.output_dir = "/tmp/out";
  return panel;
}

// The success lists one output file and leaves the second list empty, which the late line reports
// as "1 files rotated". The failure text here is a full sentence naming the file.
auto Rotate::run_messages() -> std::vector<Message> {
  return ended_run_messages<Message>(panel_message::Finished<Result>{Result{{"/tmp/out/V_a.pdf"}, {}}},
                                     panel_message::Finished<Result>{std::string("Failed rotating a.pdf: broken")});
}

auto Extract::update(Panel& panel, Message message) -> toolkit::Task<Message> {
  return extract_update(panel, std::move(message));
}

auto Extract::view(const Panel& panel) -> toolkit::Element<Message> { return extract_view(panel); }

auto Extract::defaults() -> Panel { return extract_columns(); }

auto Extract::ready() -> Panel {
  Panel panel = defaults();
  panel.list.rows = {file_row("a.pdf"), file_row("b.pdf"), file_row("c.pdf")};
  panel.output_dir = "/tmp/out";
  return panel;
}

// No late line depends on this count, because Extract sets shows_late_outcome to false.
auto Extract::run_messages() -> std::vector<Message> {
  return ended_run_messages<Message>(panel_message::Finished<Result>{std::uint64_t{1}},
                                     panel_message::Finished<Result>{std::string("broken")});
}

auto Optimize::update(Panel& panel, Message message) -> toolkit::Task<Message> {
  return optimize_update(panel, std::move(message));
}

auto Optimize::view(const Panel& panel) -> toolkit::Element<Message> { return optimize_view(panel); }

auto Optimize::defaults() -> Panel { return optimize_defaults(); }

// The row matters beyond the output folder: run_button_answers refuses Optimize an empty table.
auto Optimize::ready() -> Panel {
  Panel panel = defaults();
  panel.list.rows = {OptimizeRow{std::nullopt, file_row("a.pdf")}};
  panel.output_dir = "/tmp/out";
  return panel;
}

// Built without ended_run_messages, as this page has no Result type and gets no Finished<Result>.
// Both file events name a.pdf, the row set in ready(), and the end event comes last.
auto Optimize::run_messages() -> std::vector<Message> {
  namespace ev = pdf_core::event;
  return {optimize_message::WorkerEvent{ev::Pages{3, 4}}, optimize_message::WorkerEvent{ev::FileDone{"a.pdf", 1}},
          optimize_message::WorkerEvent{ev::FileFailed{"a.pdf", "broken", 1}},
          optimize_message::WorkerEvent{ev::Finished{}}};
}

auto Split::update(Panel& panel, Message message) -> toolkit::Task<Message> {
  return split_update(panel, std::move(message));
}

auto Split::view(const Panel& panel) -> toolkit::Element<Message> { return split_view(panel); }

auto Split::defaults() -> Panel { return split_defaults(); }

// There is no table to fill: one input path and a folder make the page ready.
auto Split::ready() -> Panel {
  Panel panel = defaults();
  panel.input.path = "/tmp/in.pdf";
  panel.output_dir = "/tmp/out";
  return panel;
}

// The 3 is the number of files in the late line, "split into 3 files in /tmp/out".
auto Split::run_messages() -> std::vector<Message> {
  return ended_run_messages<Message>(panel_message::Finished<Result>{std::uint64_t{3}},
                                     panel_message::Finished<Result>{std::string("broken")});
}

auto Insert::update(Panel& panel, Message message) -> toolkit::Task<Message> {
  return insert_update(panel, std::move(message));
}

auto Insert::view(const Panel& panel) -> toolkit::Element<Message> { return insert_view(panel); }

auto Insert::defaults() -> Panel { return insert_defaults(); }

// Needs the most fields of the pages here: two input paths, the pages to repeat as text, and a
// destination file.
auto Insert::ready() -> Panel {
  Panel panel = defaults();
  panel.base.path = "/tmp/base.pdf";
  panel.insert.path = "/tmp/insert.pdf";
  panel.repeat_pages = "1";
  panel.destination = "/tmp/out/result.pdf";
  return panel;
}

// Traced into the late line, count 1, points 1 and pages 3 read "inserted 1 pages at 1 points,
// output is 3 pages".
auto Insert::run_messages() -> std::vector<Message> {
  return ended_run_messages<Message>(panel_message::Finished<Result>{Result{.count = 1, .pages = 3, .points = 1}},
                                     panel_message::Finished<Result>{std::string("broken")});
}

// The branch is chosen at compile time, so list.rows is looked up for Optimize alone and a panel
// without a table still compiles. Optimize's default panel with no rows gives false whatever
// can_run says.
template <class Page>
bool run_button_answers(const typename Page::Panel& panel) {
  if constexpr (std::is_same_v<Page, Optimize>) return can_run(panel) && !panel.list.rows.empty();
  else return can_run(panel);
}

// The template's body is visible only in this source, so each page needs its line here; a test
// using a page without one would fail to link.
template bool run_button_answers<Merge>(const Merge::Panel&);
template bool run_button_answers<Mix>(const Mix::Panel&);
template bool run_button_answers<Rotate>(const Rotate::Panel&);
template bool run_button_answers<Extract>(const Extract::Panel&);
template bool run_button_answers<Optimize>(const Optimize::Panel&);
template bool run_button_answers<Split>(const Split::Panel&);
template bool run_button_answers<Insert>(const Insert::Panel&);

}  // namespace vintrelsheaf::testing
