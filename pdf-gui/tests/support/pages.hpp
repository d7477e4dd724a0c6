// The seven tool pages as the typed tests of their shared behaviour see them: each page's state and
// messages, its update and view, a state in which Run starts, and the messages a run of it sends.
// Their functions are built once, in support/pages.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/extract/state.hpp"
#include "panels/insert/state.hpp"
#include "panels/merge/state.hpp"
#include "panels/mix/state.hpp"
#include "panels/optimize/state.hpp"
#include "panels/rotate/state.hpp"
#include "panels/split/state.hpp"
#include "support/table_rows.hpp"
#include "toolkit/element.hpp"
#include "toolkit/task.hpp"

namespace vintrelsheaf::testing {

struct Merge {
  // Whether a run the user cancelled still ends with its late outcome, and the English line of the
  // late success of run_messages() on ready().
  static constexpr bool shows_late_outcome = true;
  static constexpr const char* late_done_line = "Done — 3 files merged into 5 pages (output: merged.pdf)";
  using Panel = MergePanel;
  using Message = MergeMessage;
  using Result = std::uint32_t;
  static toolkit::Task<Message> update(Panel& panel, Message message);
  static toolkit::Element<Message> view(const Panel& panel);
  static Panel defaults();
  // Three unlocked rows and a destination.
  static Panel ready();
  // A run's messages: a progress event, and the outcome of a success and of a failure.
  static std::vector<Message> run_messages();
};

struct Mix {
  // Whether a run the user cancelled still ends with its late outcome, and the English line of the
  // late success of run_messages() on ready().
  static constexpr bool shows_late_outcome = true;
  static constexpr const char* late_done_line = "Done — 5 pages interleaved into mixed.pdf";
  using Panel = MixPanel;
  using Message = MixMessage;
  using Result = std::uint32_t;
  static toolkit::Task<Message> update(Panel& panel, Message message);
  static toolkit::Element<Message> view(const Panel& panel);
  static Panel defaults();
  // One unlocked row and a destination.
  static Panel ready();
  static std::vector<Message> run_messages();
};

struct Rotate {
  // Whether a run the user cancelled still ends with its late outcome, and the English line of the
  // late success of run_messages() on ready().
  static constexpr bool shows_late_outcome = true;
  static constexpr const char* late_done_line = "Done — 1 files rotated, saved to /tmp/out";
  using Panel = RotatePanel;
  using Message = RotateMessage;
  using Result = pdf_core::BatchSummary;
  static toolkit::Task<Message> update(Panel& panel, Message message);
  static toolkit::Element<Message> view(const Panel& panel);
  static Panel defaults();
  // One unlocked row and an output folder.
  static Panel ready();
  static std::vector<Message> run_messages();
};

struct Extract {
  // Whether a run the user cancelled still ends with its late outcome, and the English line of the
  // late success of run_messages() on ready().
  static constexpr bool shows_late_outcome = false;
  static constexpr const char* late_done_line = "";
  using Panel = ExtractPanel;
  using Message = ExtractMessage;
  using Result = std::uint64_t;
  static toolkit::Task<Message> update(Panel& panel, Message message);
  static toolkit::Element<Message> view(const Panel& panel);
  static Panel defaults();
  // Three unlocked rows and an output folder.
  static Panel ready();
  static std::vector<Message> run_messages();
};

struct Optimize {
  // Whether a run the user cancelled still ends with its late outcome, and the English line of the
  // late success of run_messages() on ready().
  static constexpr bool shows_late_outcome = false;
  static constexpr const char* late_done_line = "";
  using Panel = OptimizePanel;
  using Message = OptimizeMessage;
  static toolkit::Task<Message> update(Panel& panel, Message message);
  static toolkit::Element<Message> view(const Panel& panel);
  static Panel defaults();
  // One unlocked row and an output folder.
  static Panel ready();
  // Its run speaks through events alone: a progress event, a file's result and the end.
  static std::vector<Message> run_messages();
};

struct Split {
  // Whether a run the user cancelled still ends with its late outcome, and the English line of the
  // late success of run_messages() on ready().
  static constexpr bool shows_late_outcome = true;
  static constexpr const char* late_done_line = "Done — split into 3 files in /tmp/out";
  using Panel = SplitPanel;
  using Message = SplitMessage;
  using Result = std::uint64_t;
  static toolkit::Task<Message> update(Panel& panel, Message message);
  static toolkit::Element<Message> view(const Panel& panel);
  static Panel defaults();
  // An input and an output folder.
  static Panel ready();
  static std::vector<Message> run_messages();
};

struct Insert {
  // Whether a run the user cancelled still ends with its late outcome, and the English line of the
  // late success of run_messages() on ready().
  static constexpr bool shows_late_outcome = true;
  static constexpr const char* late_done_line = "Done — inserted 1 pages at 1 points, output is 3 pages";
  using Panel = InsertPanel;
  using Message = InsertMessage;
  using Result = pdf_core::InsertSummary;
  static toolkit::Task<Message> update(Panel& panel, Message message);
  static toolkit::Element<Message> view(const Panel& panel);
  static Panel defaults();
  // Both inputs, the pages to repeat and a destination.
  static Panel ready();
  static std::vector<Message> run_messages();
};

// Whether the page's Run button can be pressed, as its view decides (Optimize wants rows too).
template <class Page>
bool run_button_answers(const typename Page::Panel& panel);

}  // namespace vintrelsheaf::testing
