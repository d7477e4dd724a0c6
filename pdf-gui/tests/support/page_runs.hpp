// The fixture of a file-table page's real runs: the page in its default state driven by the
// toolkit's real loop, a folder of its own for the generated inputs and outputs, files added as the
// file dialog answers, and runs awaited until their operation has ended.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.hpp"
#include "main/translation/translations.hpp"
#include "panels/file_table_panel/messages.hpp"
#include "panels/panel_messages.hpp"
#include "support/page_loops.hpp"
#include "widgets/run_state.hpp"

namespace vintrelsheaf::testing {

template <class Panel, class Message>
class PageRuns : public ::testing::Test {
 protected:
  using Update = typename PageLoop<Panel, Message>::Update;
  PageRuns(Update update, Panel defaults) : loop_(std::move(update)) { loop_.panel() = std::move(defaults); }

  Panel& panel() { return loop_.panel(); }
  bool run_until(const std::function<bool(const Panel&)>& done) { return loop_.run_until(done); }
  // The files added as the file dialog's answer, and loaded.
  void load(std::vector<std::filesystem::path> paths) {
    loop_.dispatch(file_table_panel::FilesPicked{std::move(paths)});
    ASSERT_TRUE(run_until([](const Panel& p) { return !p.loading; }));
  }
  // The run's messages applied until the run and its operation have ended, then what they left.
  bool ended() {
    const bool over = eventually([&] {
      loop_.process();
      return !panel().run.running && !operation_busy(panel().run);
    });
    loop_.process();
    return over;
  }

  // A run with an empty table into `output` (in the page's folder): the run starts, and the
  // core's own error is shown.
  void expect_empty_table_error(Message output, const std::string& error) {
    loop_.dispatch(std::move(output));
    loop_.dispatch(panel_message::Run{});
    ASSERT_TRUE(panel().run.running) << panel().run.status_text.value_or("");
    ASSERT_TRUE(ended());
    loop_.process();
    EXPECT_EQ(panel().run.status_text, error);
    EXPECT_TRUE(panel().run.status_is_error);
    EXPECT_EQ(panel().run.progress_value, 0);
  }

  // Three long files run into `output` and cancelled once the first progress line shows the
  // operation under way: the cancelled line stands then, and after the operation has ended.
  void expect_cancel_on_its_way(Message output, const std::string& tool) {
    std::vector<std::filesystem::path> inputs;
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
      inputs.push_back(fixtures::write_file(dir_ / name, fixtures::make_pdf({.pages = 1500})));
    load(inputs);
    loop_.dispatch(std::move(output));
    loop_.dispatch(panel_message::Run{});
    ASSERT_TRUE(run_until([](const Panel& p) { return p.run.status_text.has_value(); }));
    ASSERT_TRUE(panel().run.running) << "the " << tool << " ended before its first progress line";
    loop_.dispatch(panel_message::Cancel{});
    EXPECT_EQ(panel().run.status_text, tr("progress.cancelled"));
    ASSERT_TRUE(ended());
    loop_.process();
    EXPECT_EQ(panel().run.status_text, tr("progress.cancelled"));
    EXPECT_FALSE(panel().run.status_is_error);
    EXPECT_EQ(panel().run.progress_value, 0);
  }

  fixtures::TempDir dir_;
  PageLoop<Panel, Message> loop_;
};

}  // namespace vintrelsheaf::testing
