// Loading a thousand added files into table rows, as the front end does for a big drop or list
// file, next to one `qpdf --show-npages` per file run one after the other.

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "report.hpp"
#include "sections.hpp"
#include "toolkit/task.hpp"
#include "widgets/file_loader.hpp"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr int file_count = 1000;

// A thousand copies of the real documents, taken in turn, each under a name of its own, and the
// list file naming them.
fs::path prepare_copies(const Context& context) {
  const std::vector<std::string> sources = {"freeculture.pdf", "tracemonkey.pdf", "TAMReview.pdf", "issue1905.pdf",
                                            "images.pdf"};
  const fs::path dir = context.work_dir / "load_files";
  fs::create_directories(dir);
  const fs::path list = dir / "files.txt";
  std::ofstream out(list, std::ios::trunc);
  for (int i = 0; i < file_count; ++i) {
    const std::string& source = sources[static_cast<std::size_t>(i) % sources.size()];
    const fs::path copy = dir / (std::to_string(i) + "_" + source);
    if (!fs::exists(copy)) fs::copy_file(context.data_dir / source, copy);
    out << copy.string() << '\n';
  }
  return list;
}

std::vector<fs::path> listed_paths(const fs::path& list) {
  std::vector<fs::path> paths;
  std::ifstream in(list);
  for (std::string line; std::getline(in, line);) paths.emplace_back(line);
  return paths;
}

// The front end's way: one load task over every path, answered by one message with the rows.
bool load_rows(const std::vector<fs::path>& paths) {
  std::mutex mutex;
  std::condition_variable answered;
  std::optional<std::size_t> rows;
  toolkit::Outlet<std::size_t> outlet;
  outlet.deliver = [&](std::size_t count) {
    const std::lock_guard lock(mutex);
    rows = count;
    answered.notify_all();
  };
  vintrelsheaf::load_files_task(paths, [](std::vector<pdf_core::FileInfo> loaded) {
    return static_cast<std::size_t>(
        std::count_if(loaded.begin(), loaded.end(), [](const auto& row) { return row.pages > 0; }));
  }).start(outlet);
  std::unique_lock lock(mutex);
  answered.wait(lock, [&] { return rows.has_value(); });
  return *rows == paths.size();
}

// The loader is the front end's own, so it runs in a fork of the benchmark (under the same core
// limit); the section runs before the others have grown the benchmark's memory.
void load_block(const Context& context, const fs::path& list) {
  const std::vector<fs::path> paths = listed_paths(list);
  const Measurement ours =
      median_of(context.repeats, [&] { return measure_function([&] { return load_rows(paths); }); });
  const std::vector<std::string> peer = {"xargs", "-a", list.string(), "-d",           "\n",
                                         "-n",    "1",  "qpdf",        "--show-npages"};
  // A thousand qpdf processes one after another take most of a minute a run and are some fifty
  // times slower than the loader: one run is enough to say so.
  const Measurement qpdf =
      tool_available("qpdf") ? measure_command(peer) : Measurement{false, 0, 0, 0, "qpdf not installed (qpdf)"};
  print_block("load " + std::to_string(file_count) + " files into rows",
              {{"vintrelsheaf load_files_task", ours, ours.ok ? "ok" : "", 0},
               {"qpdf --show-npages per file, serially (one run)", qpdf, qpdf.ok ? "ok" : "", 0}});
  for (const auto& [tool, m] : {std::pair{"vintrelsheaf", ours}, std::pair{"qpdf", qpdf}}) {
    if (m.ok && m.wall_seconds > 0) {
      std::printf("%-14s %8.0f rows/s  peak %.1f MiB\n", tool, file_count / m.wall_seconds,
                  static_cast<double>(m.peak_kib) / 1024.0);
    }
  }
  std::fflush(stdout);
}

// Twelve distinct copies of the large image file, added at once, as a drop of large files would
// add them: the table fills in about the time qpdf counts their pages one after the other.
void large_files_block(const Context& context) {
  constexpr int large_count = 12;
  const fs::path source = large_image_file(context);
  const fs::path dir = context.work_dir / "load_large";
  fs::create_directories(dir);
  const fs::path list = dir / "files.txt";
  std::ofstream out(list, std::ios::trunc);
  std::vector<fs::path> paths;
  for (int i = 0; i < large_count; ++i) {
    const fs::path copy = dir / (std::to_string(i) + "_large_images.pdf");
    if (!fs::exists(copy)) fs::copy_file(source, copy);
    out << copy.string() << '\n';
    paths.push_back(copy);
  }
  out.close();
  const std::vector<std::string> peer = {"xargs", "-a", list.string(), "-d",           "\n",
                                         "-n",    "1",  "qpdf",        "--show-npages"};
  const auto measured = paired_medians(
      context.repeats,
      {[&] { return measure_function([&] { return load_rows(paths); }); }, [&] { return measure_command(peer); }});
  const Row ours{"vintrelsheaf load_files_task", measured[0], measured[0].ok ? "ok" : "", 0};
  const Row qpdf{"qpdf --show-npages per file, serially", measured[1], measured[1].ok ? "ok" : "", 0};
  print_block("load " + std::to_string(large_count) + " large image files (117 MB each) into rows", {ours, qpdf});
  record_goal_here("load 12 large files into rows: time / qpdf --show-npages serially", time_ratio(ours, qpdf), 1.5);
}

void run(const Context& context) {
  load_block(context, prepare_copies(context));
  large_files_block(context);
}

const Registration registration{"load-files", run};

}  // namespace
}  // namespace bench
