// The Rotate and Optimize pages refuse at Run a run in which some row's output would be one of the
// inputs, however spelled: the core's refusal on the error line, no run started, no file touched.
// Their outputs are made per row from the folder, the prefix and the file's name, so the clash
// is found before the first file of the batch is written.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "panels/optimize/update.hpp"
#include "panels/rotate/update.hpp"
#include "support/table_rows.hpp"

namespace vintrelsheaf {
namespace {

namespace fs = std::filesystem;
namespace pm = panel_message;

pdf_core::FileInfo real_row(const fs::path& path) {
  pdf_core::FileInfo row = testing::file_row(path.filename().string(), 1000, 2);
  row.path = path;
  return row;
}

std::map<std::string, std::string> folder_bytes(const fs::path& folder) {
  std::map<std::string, std::string> bytes;
  for (const auto& entry : fs::directory_iterator(folder))
    bytes[entry.path().filename().string()] = fixtures::read_file(entry.path());
  return bytes;
}

struct Case {
  std::string what;
  // Makes the page's state in the folder and presses Run: the page's run state afterwards, and
  // whether a run task came back.
  std::function<std::pair<RunState, bool>(const fs::path&)> run;
  std::string refused;  // the file named by the refusal, in the folder; empty: the run starts
};

template <class Panel, class Update>
std::pair<RunState, bool> press_run(Panel& panel, Update update) {
  const bool task = !update(panel, pm::Run{}).is_none();
  RunState run = panel.run;
  cancel_run(panel.run);
  return {run, task};
}

RotatePanel rotate_page(const fs::path& folder, std::vector<std::string> names, std::string prefix, bool overwrite) {
  RotatePanel panel = rotate_columns();
  for (const std::string& name : names) panel.list.rows.push_back(real_row(folder / name));
  panel.output_dir = folder.string();
  panel.prefix = std::move(prefix);
  panel.overwrite = overwrite;
  return panel;
}

OptimizePanel optimize_page(const fs::path& folder, std::vector<std::string> names, std::string output_dir) {
  OptimizePanel panel = optimize_defaults();
  for (const std::string& name : names) panel.list.rows.push_back({std::nullopt, real_row(folder / name)});
  panel.output_dir = std::move(output_dir);
  panel.overwrite = true;
  return panel;
}

TEST(RunOverInput, RotateAndOptimizeRefuseAtRunAnOutputThatIsAnInput) {
  const auto rotate = [](std::vector<std::string> names, std::string prefix, bool overwrite) {
    return [=](const fs::path& folder) {
      RotatePanel panel = rotate_page(folder, names, prefix, overwrite);
      return press_run(panel, rotate_update);
    };
  };
  const auto optimize = [](std::vector<std::string> names, std::string subfolder = "") {
    return [=](const fs::path& folder) {
      OptimizePanel panel = optimize_page(folder, names, (folder / subfolder).string());
      return press_run(panel, optimize_update);
    };
  };
  const std::vector<Case> cases = {
      {"Rotate into the inputs' folder, prefix cleared, overwrite on", rotate({"a.pdf"}, "", true), "a.pdf"},
      {"Rotate into the inputs' folder, prefix cleared, overwrite off", rotate({"a.pdf"}, "", false), "a.pdf"},
      {"Rotate whose second row's output is the first row",
       rotate({"a.pdf", "Vintrelsheaf_a.pdf"}, "Vintrelsheaf_", true), "Vintrelsheaf_a.pdf"},
      {"Rotate with the default prefix", rotate({"a.pdf"}, "Vintrelsheaf_", true), ""},
      {"Optimize into the inputs' folder, a row named like another's output", optimize({"a.pdf", "a_optimized.pdf"}),
       "a_optimized.pdf"},
      {"Optimize into the inputs' folder, where a link named like the output leads to the input", optimize({"b.pdf"}),
       "b_optimized.pdf"},
      {"Optimize into the inputs' folder", optimize({"a.pdf"}), ""},
      {"Optimize into another folder", optimize({"a.pdf", "a_optimized.pdf"}, "out"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::TempDir dir;
    fs::create_directory(dir / "out");
    const std::string bytes = fixtures::make_pdf({.pages = 2, .label = "A"});
    for (const char* name : {"a.pdf", "a_optimized.pdf", "Vintrelsheaf_a.pdf", "b.pdf"})
      fixtures::write_file(dir / name, bytes);
    fs::create_symlink("b.pdf", dir / "b_optimized.pdf");
    const auto before = folder_bytes(dir.path());
    const auto [run, task] = c.run(dir.path());
    if (c.refused.empty()) {
      EXPECT_TRUE(task);
      EXPECT_TRUE(run.running) << run.status_text.value_or("");
    } else {
      EXPECT_FALSE(task);
      EXPECT_FALSE(run.running);
      EXPECT_TRUE(run.status_is_error);
      EXPECT_EQ(run.status_text, "output file would replace an input file: " + (dir / c.refused).string());
    }
    EXPECT_EQ(folder_bytes(dir.path()), before);
  }
}

}  // namespace
}  // namespace vintrelsheaf
