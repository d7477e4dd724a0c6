// Loading a thousand added files into table rows, as the front end does for a big drop or list
// file, next to one `qpdf --show-npages` per file run one after the other: on two cores and on
// all of them, the median of at least five runs each.

#include <sched.h>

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
constexpr int minimum_runs = 5;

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

// Keeps the process on the first two processors; false when the machine has fewer.
bool use_two_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(0, &set);
  CPU_SET(1, &set);
  return ::sched_setaffinity(0, sizeof set, &set) == 0;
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
    return static_cast<std::size_t>(std::count_if(loaded.begin(), loaded.end(), [](const auto& row) { return row.pages > 0; }));
  }).start(outlet);
  std::unique_lock lock(mutex);
  answered.wait(lock, [&] { return rows.has_value(); });
  return *rows == paths.size();
}

Measurement median_of(int runs, const std::function<Measurement()>& run) {
  std::vector<Measurement> all;
  for (int i = 0; i < runs; ++i) {
    all.push_back(run());
    if (!all.back().ok) return all.back();
  }
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.wall_seconds < b.wall_seconds; });
  return all[all.size() / 2];
}

void load_block(const Context& context, const fs::path& list, bool two_cores) {
  const std::vector<fs::path> paths = listed_paths(list);
  const int runs = std::max(context.repeats, minimum_runs);
  const Measurement ours = median_of(runs, [&] {
    return measure_function([&] { return (!two_cores || use_two_cores()) && load_rows(paths); });
  });
  std::vector<std::string> peer = {"xargs", "-a", list.string(), "-d", "\n", "-n", "1", "qpdf", "--show-npages"};
  if (two_cores) peer.insert(peer.begin(), {"taskset", "-c", "0,1"});
  const Measurement qpdf = tool_available("qpdf") ? median_of(runs, [&] { return measure_command(peer); })
                                                  : Measurement{false, 0, 0, 0, "qpdf not installed (qpdf)"};
  const std::string cores = two_cores ? "2 cores" : "all cores";
  print_block("load " + std::to_string(file_count) + " files into rows, " + cores + " (median of " +
                  std::to_string(runs) + ")",
              {{"vintrelsheaf load_files_task", ours, ours.ok ? "ok" : "", 0},
               {"qpdf --show-npages per file, serially", qpdf, qpdf.ok ? "ok" : "", 0}});
  for (const auto& [tool, m] : {std::pair{"vintrelsheaf", ours}, std::pair{"qpdf", qpdf}}) {
    if (m.ok && m.wall_seconds > 0) {
      std::printf("%-14s %8.0f rows/s  peak %.1f MiB\n", tool, file_count / m.wall_seconds,
                  static_cast<double>(m.peak_kib) / 1024.0);
    }
  }
  std::fflush(stdout);
}

void run(const Context& context) {
  const fs::path list = prepare_copies(context);
  load_block(context, list, true);
  load_block(context, list, false);
}

const Registration registration{"load-files", run};

}  // namespace
}  // namespace bench
