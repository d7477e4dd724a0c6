// Rotate and Optimize from the window into the inputs' own folder with overwrite on, where an
// output would be one of the inputs: Rotate with the file-name prefix emptied (here the output
// default, as the Settings page saves it), Optimize with a file named like another's output. Run
// ends on the error line; every input keeps its bytes and nothing is written beside them.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/page_looks.hpp"
#include "e2e/window_test.hpp"

namespace vintrelsheaf::e2e {
namespace {

namespace fs = std::filesystem;
using toolkit::Point;
using OutputOverInputWindowTest = WindowTest;

const PageLook look = page_looks[0];

// Every file of a folder with its bytes.
std::map<std::string, std::string> folder_bytes(const fs::path& folder) {
  std::map<std::string, std::string> bytes;
  for (const auto& entry : fs::directory_iterator(folder))
    bytes[entry.path().filename().string()] = fixtures::read_file(entry.path());
  return bytes;
}

// The program on `tool` with overwrite on and an empty file-name prefix as output defaults.
std::string settings_for(const std::string& tool) {
  return look_settings(look, tool) + "[output]\noverwrite=true\ndefault_prefix=\n";
}

TEST_F(OutputOverInputWindowTest, RotateWithAnEmptyPrefixIntoTheInputsFolderIsRefused) {
  auto run = started("over_input_rotate", settings_for("Rotate"));
  ASSERT_FALSE(HasFailure());
  use_look(look);
  ASSERT_TRUE(run->wait_for_pixel(entry_probe(Entry::Rotate), selected_entry)) << "started on the Rotate page";
  ASSERT_TRUE(resized(*run, 1100, 850));
  const fs::path folder = run->folder() / "in";
  fs::create_directory(folder);
  const auto inputs = pdf_inputs(folder, {"first", "second"}, 3);
  const auto before = folder_bytes(folder);
  ASSERT_TRUE(added_through_dialog(*run, inputs, second_row(Tab::Rotate, {1100, 850})));

  ASSERT_TRUE(run->key("ctrl+r"));
  EXPECT_TRUE(wait_for_status_line(*run, rgb_of(current_palette().error_background))) << "no error line";
  run->frame("window_rotate_over_input");
  EXPECT_EQ(folder_bytes(folder), before) << "an input was written over";
}

TEST_F(OutputOverInputWindowTest, OptimizeOfAFileNamedLikeAnothersOutputIsRefused) {
  auto run = started("over_input_optimize", settings_for("Optimize"));
  ASSERT_FALSE(HasFailure());
  use_look(look);
  ASSERT_TRUE(run->wait_for_pixel(entry_probe(Entry::Optimize), selected_entry)) << "started on the Optimize page";
  const auto placed = run->display().geometry(run->window());
  ASSERT_TRUE(placed);
  // As tall as the screen lets it (1000 px), so the status line shows with two sections folded.
  const toolkit::Size window{1100, static_cast<float>(1000 - placed->y)};
  ASSERT_TRUE(resized(*run, 1100, 1000 - placed->y));
  const fs::path folder = run->folder() / "in";
  fs::create_directory(folder);
  // An earlier run's output added again beside its input: the input's output is that file.
  const auto inputs = pdf_inputs(folder, {"first", "first_optimized"}, 3);
  const auto before = folder_bytes(folder);
  ASSERT_TRUE(added_through_dialog(*run, inputs, second_row(Tab::Optimize, window)));

  ASSERT_TRUE(run->key("ctrl+r"));
  for (const Point header : optimize_fold_headers(window)) {
    const auto shown = run->frame();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(run->click(header));
    ASSERT_TRUE(run->wait_for_change(*shown)) << "the section did not fold";
  }
  EXPECT_TRUE(wait_for_status_line(*run, rgb_of(current_palette().error_background))) << "no error line";
  run->frame("window_optimize_over_input");
  EXPECT_EQ(folder_bytes(folder), before) << "an input was written over";
}

}  // namespace
}  // namespace vintrelsheaf::e2e
