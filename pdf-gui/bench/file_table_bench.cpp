// A frame of the Merge file table with 1,000 and with 10,000 rows in a 1100 x 700 window: the view
// built from the state, diffed against the kept widget tree, laid out and drawn offscreen. Every
// fourth file is encrypted (locked or unlocked), as are real piles of PDFs.
#include <benchmark/benchmark.h>

#include <string>

#include "app/base/theme_palette.hpp"
#include "panels/file_table_panel/columns.hpp"
#include "toolkit/headless.hpp"
#include "toolkit/toolkit.hpp"
#include "widgets/list_view/view.hpp"

namespace {

using namespace vintrelsheaf;
using pdf_core::FileInfo;
using pdf_core::LockState;

const toolkit::Size window{1100, 700};
constexpr float merge_widths[] = {36, 32, 192, 72, 56, 160, 125, 128};

// Rows are computed from their index alone, so each run measures the same table.
ListState<FileInfo> merge_table(int rows) {
  ListState<FileInfo> list;
  list.columns = file_table_columns(FileTable::Merge, merge_widths);
  for (int i = 0; i < rows; ++i) {
    FileInfo file;
    file.name = "scanned-invoice-" + std::to_string(i) + ".pdf";
    file.path = "/home/user/invoices/" + file.name;
    // Sizes run from 40,000 to below 9,040,000 and wrap around: row 1137 gives 9,003,903 %
    // 9,000,000 + 40,000 = 43,903, so they do not simply rise with the index.
    file.size = 40'000 + static_cast<std::uint64_t>(i) * 7919 % 9'000'000;
    file.pages = 1 + static_cast<std::uint32_t>(i % 240);
    file.selected_pages = file.pages;
    file.page_ranges = i % 3 == 0 ? "1-3, 5" : "";
    file.modified = "March 5, 2024, 3:07:09 PM";
    file.modified_secs = 1'700'000'000 + static_cast<std::uint64_t>(i);
    // Rows 3, 11, 19 are locked and rows 7, 15, 23 unlocked, which together makes every fourth
    // row.
    file.lock = i % 8 == 3 ? LockState::Locked : i % 8 == 7 ? LockState::Unlocked : LockState::Unencrypted;
    list.rows.push_back(std::move(file));
  }
  list.selected = 2;
  return list;
}

// Holds the state, the platform and the kept widget tree. The constructor builds the tree once, so
// `draw` has something to draw before a benchmark rebuilds it.
struct Frame {
  explicit Frame(int rows) : list(merge_table(rows)) { ui.rebuild(view()); }

  toolkit::Element<ListMessage> view() const { return file_table(table_config(list, std::nullopt)); }
  void draw() {
    const ThemePalette& palette = current_palette();
    platform.draw(window, 1, palette.page_background, [&](toolkit::Renderer& renderer) {
      ui.draw(renderer, toolkit::Theme::light(), toolkit::InheritedStyle{palette.body_text},
              toolkit::Cursor::available({300, 300}));
    });
    platform.end_frame();
  }

  ListState<FileInfo> list;
  toolkit::HeadlessPlatform platform;
  // Must stay declared after `platform`: members are initialised in order of declaration, and this
  // one reads its metrics.
  toolkit::UserInterface<ListMessage> ui{platform.metrics(), window, 1};
};

// The frame is set up before the loop, so its first build is not timed and each timed rebuild
// meets a tree of the same content.
void BM_FileTableFrame(benchmark::State& state) {
  Frame frame(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    frame.ui.rebuild(frame.view());
    frame.draw();
  }
  // Counts rows, not frames, so the rate can be compared between the two table sizes.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The parts of a frame, for finding where its time goes.
void BM_FileTableView(benchmark::State& state) {
  Frame frame(static_cast<int>(state.range(0)));
  const toolkit::Size available{window.width - 2, window.height - 60};
  // Made outside the loop to time `list_table` alone; `DoNotOptimize` keeps its unused result from
  // being optimised away.
  const TableConfig<FileInfo> config = table_config(frame.list, std::nullopt);
  for (auto _ : state) benchmark::DoNotOptimize(list_table(config, available));
}

// Includes building the view, which `rebuild` takes as its argument.
void BM_FileTableRebuild(benchmark::State& state) {
  Frame frame(static_cast<int>(state.range(0)));
  for (auto _ : state) frame.ui.rebuild(frame.view());
}

// Draws the tree left by the constructor again and again, without a rebuild.
void BM_FileTableDraw(benchmark::State& state) {
  Frame frame(static_cast<int>(state.range(0)));
  for (auto _ : state) frame.draw();
}

// Only the whole frame runs at both sizes, to show how its cost grows with the rows.
BENCHMARK(BM_FileTableFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileTableView)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileTableRebuild)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileTableDraw)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
