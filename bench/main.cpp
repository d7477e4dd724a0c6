// Runs the benchmark sections:
// `vintrelsheaf-bench [--repeats N] [--cores 2|all] [--data DIR] [--corpus DIR] [section ...]`.
// Each section runs held to two cores, then on all of them, unless --cores names one.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "measure.hpp"
#include "report.hpp"
#include "sections.hpp"

namespace bench {

// The list is a function-local static, built on the first call, so a Registration at namespace
// scope in another file can add to it before main starts, whichever file is initialised first.
std::vector<NamedSection>& sections() {
  static std::vector<NamedSection> all;
  return all;
}

// Adding happens during static initialisation, and C++ leaves its order between files open: within
// one file sections keep their order, across files they should not rely on it.
Registration::Registration(std::string name, Section section, Cores cores) {
  sections().push_back({std::move(name), std::move(section), cores});
}

std::filesystem::path book(const Context& context) { return context.data_dir / "freeculture.pdf"; }

// Parses the first line qpdf prints. The result is 0 when the pipe cannot be opened or qpdf prints
// no number, so 0 means "unknown" rather than an empty document.
std::uint32_t page_count(const std::filesystem::path& path) {
  const std::string command = "qpdf --show-npages '" + path.string() + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  char buffer[64] = {0};
  if (pipe) {
    if (!std::fgets(buffer, sizeof buffer, pipe)) buffer[0] = 0;
    ::pclose(pipe);
  }
  return static_cast<std::uint32_t>(std::strtoul(buffer, nullptr, 10));
}

std::filesystem::path joined_book(const Context& context, int copies) {
  const auto path = context.work_dir / ("book_x" + std::to_string(copies) + ".pdf");
  // An existing output is reused as it is. The number of copies is part of the name, so the files
  // for 2 and 10 copies stay apart.
  if (std::filesystem::exists(path)) return path;
  std::string command = "qpdf --empty --pages";
  for (int i = 0; i < copies; ++i) command += " '" + book(context).string() + "'";
  command += " -- '" + path.string() + "'";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not prepare %s\n", path.c_str());
  return path;
}

std::filesystem::path joined_distinct_copies(const Context& context, int copies) {
  const auto path = context.work_dir / ("book_distinct_x" + std::to_string(copies) + ".pdf");
  if (std::filesystem::exists(path)) return path;
  std::string command = "qpdf --empty --pages";
  // Each input has a path of its own here, where joined_book names one and the same file again and
  // again.
  for (const auto& copy : distinct_copies(context, "freeculture.pdf", copies)) command += " '" + copy.string() + "'";
  command += " -- '" + path.string() + "'";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not prepare %s\n", path.c_str());
  return path;
}

std::vector<std::filesystem::path> distinct_copies(const Context& context, const std::string& source, int copies) {
  const auto dir = context.work_dir / "copies";
  std::filesystem::create_directories(dir);
  std::vector<std::filesystem::path> paths;
  for (int i = 0; i < copies; ++i) {
    const auto path = dir / (std::to_string(i) + "_" + source);
    // Names depend only on index and source, so asking for 3 copies after 12 reuses the first
    // three files.
    if (!std::filesystem::exists(path)) std::filesystem::copy_file(context.data_dir / source, path);
    paths.push_back(path);
  }
  return paths;
}

// The shared folder of real documents sits beside the checkout, or beside one of its parents.
std::filesystem::path find_bench_data() {
  for (std::filesystem::path dir = VINTRELSHEAF_SOURCE_DIR; !dir.empty(); dir = dir.parent_path()) {
    const auto candidate = dir / "shared" / "bench-data";
    if (std::filesystem::is_directory(candidate)) return candidate;
    // The parent of the root directory is the root itself, so without this test the loop would not
    // end when no candidate exists.
    if (dir == dir.parent_path()) break;
  }
  return std::filesystem::path(VINTRELSHEAF_SOURCE_DIR) / ".." / "shared" / "bench-data";
}

}  // namespace bench

int main(int argc, char** argv) {
  bench::Context context;
  context.data_dir = bench::find_bench_data();
  std::set<std::string> wanted;
  // Braces make this a list of two settings, 2 and 0, not two elements of value 0.
  std::vector<std::size_t> core_settings{2, 0};  // 0: all cores
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--cores") == 0 && i + 1 < argc) {
      const std::string cores = argv[++i];
      // Zero is reserved for "all", so a number below 1, or text that atoi reads as 0, is raised
      // to 1.
      core_settings = {cores == "all" ? 0 : static_cast<std::size_t>(std::max(1, std::atoi(cores.c_str())))};
    } else if (std::strcmp(argv[i], "--repeats") == 0 && i + 1 < argc) {
      context.repeats = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
      context.data_dir = argv[++i];
    } else if (std::strcmp(argv[i], "--corpus") == 0 && i + 1 < argc) {
      context.corpus_dir = argv[++i];
    } else {
      wanted.insert(argv[i]);
    }
  }
  context.work_dir = std::filesystem::temp_directory_path() / "vintrelsheaf-bench";
  std::filesystem::create_directories(context.work_dir);
  std::printf("# Vintrelsheaf core benchmarks (data: %s, median of %d runs, each run a process of its own)\n",
              context.data_dir.c_str(), std::max(context.repeats, bench::minimum_runs));
  // The time every section takes, printed at the end: the whole run should stay a matter of minutes.
  using Clock = std::chrono::steady_clock;
  const auto run_start = Clock::now();
  std::vector<std::pair<std::string, double>> spent;
  for (const auto& section : bench::sections()) {
    // With no names given, all registered sections run; otherwise only those whose name matches
    // exactly.
    if (!wanted.empty() && !wanted.count(section.name)) continue;
    const auto section_start = Clock::now();
    if (section.cores == bench::Cores::OwnSettings) {
      // The limit is global and outlasts a section, so it is lifted here lest the previous
      // section's setting carry over.
      bench::limit_cores(0);
      section.run(context);
    } else {
      for (const std::size_t cores : core_settings) {
        bench::limit_cores(cores);
        section.run(context);
      }
    }
    // One figure per section, covering its runs under all core settings together.
    spent.emplace_back(section.name, std::chrono::duration<double>(Clock::now() - section_start).count());
  }
  // Goals are recorded while the sections run, so they can only be printed after the loop; the
  // result decides the exit status.
  const bool ours_ran = bench::print_goals();
  std::printf("\n## time taken (preparing inputs included)\n");
  for (const auto& [name, seconds] : spent) std::printf("%-20s %8.1f s\n", name.c_str(), seconds);
  std::printf("%-20s %8.1f s\n", "all", std::chrono::duration<double>(Clock::now() - run_start).count());
  // A run of ours that failed is no figure at all: the whole benchmark fails with it.
  return ours_ran ? 0 : 1;
}
