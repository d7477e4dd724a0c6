// The fixture of a file-table page's real runs: the page in its default state driven by the
// toolkit's real loop, a folder of its own for the generated inputs and outputs, files added as the
// file dialog answers, and runs awaited until their operation has ended.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "fixtures.hpp"
#include "panels/file_table_panel/messages.hpp"
#include "support/run_harness.hpp"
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

  fixtures::TempDir dir_;
  PageLoop<Panel, Message> loop_;
};

}  // namespace vintrelsheaf::testing
