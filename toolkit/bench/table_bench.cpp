// A frame of a screen with a 1,000-row table of text cells: building the view, diffing it
// against the kept state tree, laying it out and drawing it offscreen.
#include "toolkit/headless.hpp"
#include "toolkit/toolkit.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace toolkit;
using Msg = int;

constexpr int ROWS = 1000;
constexpr int COLUMNS = 7;
// Seven cells of 120 plus eight rules of 1 come to 848, which fits the window's width of 1100.
constexpr float CELL_WIDTH = 120;
const Size WINDOW{1100, 700};

Element<Msg> cell(std::string content) {
  return container<Msg>(text(std::move(content)).size(13).wrapping(Wrapping::None))
      .width(CELL_WIDTH)
      .height(29)
      .padding(Padding(0, 8))
      .center_y()
      .clip(true);
}

// Puts a rule before the first cell and after each one, so 7 cells give 15 elements. The index is
// the message a press sends and also picks the stripe: odd rows are tinted, even rows are not. The
// header's -1 is tinted too, since -1 % 2 is -1 in C++, which counts as true.
Element<Msg> table_row(int index, std::vector<Element<Msg>> cells) {
  std::vector<Element<Msg>> line;
  line.emplace_back(vertical_rule(1));
  for (auto& c : cells) {
    line.push_back(std::move(c));
    line.emplace_back(vertical_rule(1));
  }
  return mouse_area<Msg>(container<Msg>(row<Msg>(std::move(line)).height(29))
                             .style(ContainerStyle{
                                 std::nullopt, index % 2 ? std::optional(Color::rgb8(250, 250, 250)) : std::nullopt}))
      .on_press(index);
}

Element<Msg> view() {
  std::vector<Element<Msg>> header;
  for (int c = 0; c < COLUMNS; ++c) header.push_back(cell("Column " + std::to_string(c)));
  std::vector<Element<Msg>> rows;
  rows.reserve(ROWS);
  for (int r = 0; r < ROWS; ++r) {
    std::vector<Element<Msg>> cells;
    cells.push_back(cell(std::to_string(r + 1)));
    cells.push_back(cell("document-" + std::to_string(r) + ".pdf"));
    // The modulo applies before 100 is added, so sizes stay within 100 to 999: r = 200 gives 1400
    // % 900 = 500, shown as 600 KB.
    cells.push_back(cell(std::to_string(100 + r * 7 % 900) + " KB"));
    cells.push_back(cell(std::to_string(1 + r % 40)));
    cells.push_back(cell("1-3, 5"));
    cells.push_back(cell(std::to_string(r % 12)));
    cells.push_back(cell("March 5, 2024, 3:07:09 PM"));
    rows.push_back(table_row(r, std::move(cells)));
  }
  return column<Msg>(table_row(-1, std::move(header)), horizontal_rule(1),
                     scrollable<Msg>(column<Msg>(std::move(rows))).width(Fill).height(Fill))
      .width(Fill)
      .height(Fill);
}

struct Fixture {
  HeadlessPlatform platform;
  // Initialised from platform.metrics(), so platform must stay declared above it.
  UserInterface<Msg> ui{platform.metrics(), WINDOW, 1};
  Fixture() { ui.rebuild(view()); }

  void draw() {
    platform.draw(WINDOW, 1, Color::white(), [&](Renderer& renderer) {
      ui.draw(renderer, Theme::light(), InheritedStyle{Color::black()}, Cursor::available({300, 300}));
    });
  }
};

// Built on the first call, ahead of the caller's timed loop, then shared, so the state one
// benchmark leaves is where the next starts.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_View(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(view());
}

void BM_DiffAndLayout(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    // Building the tree is kept off the clock; each iteration needs a fresh one because rebuild
    // takes it by move.
    state.PauseTiming();
    Element<Msg> root = view();
    state.ResumeTiming();
    f.ui.rebuild(std::move(root));
  }
}

void BM_Layout(benchmark::State& state) {
  Fixture& f = fixture();
  float width = WINDOW.width;
  for (auto _ : state) {
    // Alternates 1099 and 1100, so no resize within the loop repeats the width before it.
    width = width == WINDOW.width ? WINDOW.width - 1 : WINDOW.width;
    f.ui.resize({width, WINDOW.height}, 1);
  }
}

void BM_Draw(benchmark::State& state) {
  Fixture& f = fixture();
  // BM_Layout leaves the shared interface at 1099 after an odd number of iterations; this restores
  // the width that draw uses.
  f.ui.resize(WINDOW, 1);
  for (auto _ : state) f.draw();
}

void BM_Frame(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    f.ui.rebuild(view());
    f.draw();
    f.platform.end_frame();
  }
}

BENCHMARK(BM_View)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiffAndLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
