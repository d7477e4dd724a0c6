// The seven tool pages as the typed tests of their shared behaviour see them: each page's state and
// messages, its update and view, a state in which Run starts, and the messages a run of it sends.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
#include "support/table_rows.hpp"

namespace vintrelsheaf::testing {

namespace page_detail {
template <class Message>
std::vector<Message> ended_run_messages(Message success, Message failure) {
  return {Message{panel_message::Progress{pdf_core::ProgressEvent{pdf_core::event::Pages{3, 4}}}}, std::move(success),
          std::move(failure)};
}
}  // namespace page_detail

struct Merge {
  // Whether a run the user cancelled still ends with its late outcome, and the English line of the
  // late success of run_messages() on ready().
  static constexpr bool shows_late_outcome = true;
  static constexpr const char* late_done_line = "Done — 3 files merged into 5 pages (output: merged.pdf)";
  using Panel = MergePanel;
  using Message = MergeMessage;
  using Result = std::uint32_t;
  static toolkit::Task<Message> update(Panel& panel, Message message) {
    return merge_update(panel, std::move(message));
  }
  static toolkit::Element<Message> view(const Panel& panel) { return merge_view(panel); }
  static Panel defaults() { return merge_columns(); }
  // Three unlocked rows and a destination.
  static Panel ready() {
    Panel panel = defaults();
    panel.list.rows = {file_row("a.pdf"), file_row("b.pdf"), file_row("c.pdf")};
    panel.destination = "/tmp/out/merged.pdf";
    return panel;
  }
  // A run's messages: a progress event, and the outcome of a success and of a failure.
  static std::vector<Message> run_messages() {
    return page_detail::ended_run_messages<Message>(panel_message::Finished<Result>{5u},
                                                    panel_message::Finished<Result>{std::string("broken")});
  }
};

struct Mix {
  // Whether a run the user cancelled still ends with its late outcome, and the English line of the
  // late success of run_messages() on ready().
  static constexpr bool shows_late_outcome = true;
  static constexpr const char* late_done_line = "Done — 5 pages interleaved into mixed.pdf";
  using Panel = MixPanel;
  using Message = MixMessage;
  using Result = std::uint32_t;
  static toolkit::Task<Message> update(Panel& panel, Message message) {
    return mix_update(panel, std::move(message));
  }
  static toolkit::Element<Message> view(const Panel& panel) { return mix_view(panel); }
  static Panel defaults() { return mix_columns(); }
  // One unlocked row and a destination.
  static Panel ready() {
    Panel panel = defaults();
    panel.list.rows = {pdf_core::MixInput{file_row("a.pdf"), 1, false}};
    panel.destination = "/tmp/out/mixed.pdf";
    return panel;
  }
  static std::vector<Message> run_messages() {
    return page_detail::ended_run_messages<Message>(panel_message::Finished<Result>{5u},
                                                    panel_message::Finished<Result>{std::string("broken")});
  }
};

struct Rotate {
  // Whether a run the user cancelled still ends with its late outcome, and the English line of the
  // late success of run_messages() on ready().
  static constexpr bool shows_late_outcome = true;
  static constexpr const char* late_done_line = "Done — 1 files rotated, saved to /tmp/out";
  using Panel = RotatePanel;
  using Message = RotateMessage;
  using Result = pdf_core::BatchSummary;
  static toolkit::Task<Message> update(Panel& panel, Message message) {
    return rotate_update(panel, std::move(message));
  }
  static toolkit::Element<Message> view(const Panel& panel) { return rotate_view(panel); }
  static Panel defaults() { return rotate_columns(); }
  // One unlocked row and an output folder.
  static Panel ready() {
    Panel panel = defaults();
    panel.list.rows = {file_row("a.pdf")};
    panel.output_dir = "/tmp/out";
    return panel;
  }
  static std::vector<Message> run_messages() {
    return page_detail::ended_run_messages<Message>(
        panel_message::Finished<Result>{Result{{"/tmp/out/V_a.pdf"}, {}}},
        panel_message::Finished<Result>{std::string("Failed rotating a.pdf: broken")});
  }
};

struct Extract {
  // Whether a run the user cancelled still ends with its late outcome, and the English line of the
  // late success of run_messages() on ready().
  static constexpr bool shows_late_outcome = false;
  static constexpr const char* late_done_line = "";
  using Panel = ExtractPanel;
  using Message = ExtractMessage;
  using Result = std::uint64_t;
  static toolkit::Task<Message> update(Panel& panel, Message message) {
    return extract_update(panel, std::move(message));
  }
  static toolkit::Element<Message> view(const Panel& panel) { return extract_view(panel); }
  static Panel defaults() { return extract_columns(); }
  // Three unlocked rows and an output folder.
  static Panel ready() {
    Panel panel = defaults();
    panel.list.rows = {file_row("a.pdf"), file_row("b.pdf"), file_row("c.pdf")};
    panel.output_dir = "/tmp/out";
    return panel;
  }
  static std::vector<Message> run_messages() {
    return page_detail::ended_run_messages<Message>(panel_message::Finished<Result>{std::uint64_t{1}},
                                                    panel_message::Finished<Result>{std::string("broken")});
  }
};

struct Optimize {
  // Whether a run the user cancelled still ends with its late outcome, and the English line of the
  // late success of run_messages() on ready().
  static constexpr bool shows_late_outcome = false;
  static constexpr const char* late_done_line = "";
  using Panel = OptimizePanel;
  using Message = OptimizeMessage;
  static toolkit::Task<Message> update(Panel& panel, Message message) {
    return optimize_update(panel, std::move(message));
  }
  static toolkit::Element<Message> view(const Panel& panel) { return optimize_view(panel); }
  static Panel defaults() { return optimize_defaults(); }
  // One unlocked row and an output folder.
  static Panel ready() {
    Panel panel = defaults();
    panel.list.rows = {OptimizeRow{std::nullopt, file_row("a.pdf")}};
    panel.output_dir = "/tmp/out";
    return panel;
  }
  // Its run speaks through events alone: a progress event, a file's result and the end.
  static std::vector<Message> run_messages() {
    namespace ev = pdf_core::event;
    return {optimize_message::WorkerEvent{ev::Pages{3, 4}}, optimize_message::WorkerEvent{ev::FileDone{"a.pdf", 1}},
            optimize_message::WorkerEvent{ev::FileFailed{"a.pdf", "broken", 1}},
            optimize_message::WorkerEvent{ev::Finished{}}};
  }
};

struct Split {
  // Whether a run the user cancelled still ends with its late outcome, and the English line of the
  // late success of run_messages() on ready().
  static constexpr bool shows_late_outcome = true;
  static constexpr const char* late_done_line = "Done — split into 3 files in /tmp/out";
  using Panel = SplitPanel;
  using Message = SplitMessage;
  using Result = std::uint64_t;
  static toolkit::Task<Message> update(Panel& panel, Message message) {
    return split_update(panel, std::move(message));
  }
  static toolkit::Element<Message> view(const Panel& panel) { return split_view(panel); }
  static Panel defaults() { return split_defaults(); }
  // An input and an output folder.
  static Panel ready() {
    Panel panel = defaults();
    panel.input.path = "/tmp/in.pdf";
    panel.output_dir = "/tmp/out";
    return panel;
  }
  static std::vector<Message> run_messages() {
    return page_detail::ended_run_messages<Message>(panel_message::Finished<Result>{std::uint64_t{3}},
                                                    panel_message::Finished<Result>{std::string("broken")});
  }
};

struct Insert {
  // Whether a run the user cancelled still ends with its late outcome, and the English line of the
  // late success of run_messages() on ready().
  static constexpr bool shows_late_outcome = true;
  static constexpr const char* late_done_line = "Done — inserted 1 pages at 1 points, output is 3 pages";
  using Panel = InsertPanel;
  using Message = InsertMessage;
  using Result = pdf_core::InsertSummary;
  static toolkit::Task<Message> update(Panel& panel, Message message) {
    return insert_update(panel, std::move(message));
  }
  static toolkit::Element<Message> view(const Panel& panel) { return insert_view(panel); }
  static Panel defaults() { return insert_defaults(); }
  // Both inputs, the pages to repeat and a destination.
  static Panel ready() {
    Panel panel = defaults();
    panel.base.path = "/tmp/base.pdf";
    panel.insert.path = "/tmp/insert.pdf";
    panel.repeat_pages = "1";
    panel.destination = "/tmp/out/result.pdf";
    return panel;
  }
  static std::vector<Message> run_messages() {
    return page_detail::ended_run_messages<Message>(
        panel_message::Finished<Result>{Result{.count = 1, .pages = 3, .points = 1}},
        panel_message::Finished<Result>{std::string("broken")});
  }
};

// Whether the page's Run button can be pressed, as its view decides (Optimize wants rows too).
template <class Page>
bool run_button_answers(const typename Page::Panel& panel) {
  if constexpr (std::is_same_v<Page, Optimize>) return can_run(panel) && !panel.list.rows.empty();
  else return can_run(panel);
}

}  // namespace vintrelsheaf::testing
