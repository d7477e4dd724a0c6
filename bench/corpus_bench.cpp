// Output sizes over a folder of real files from many producers, given with --corpus DIR (the
// project ships none): lossless Optimize and Rotate with the pages' default options, next to qpdf
// writing object streams from the same inputs. Sizes alone, so each file is run once: they are
// the same run after run. Every output of ours is checked by qpdf and its page count.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "report.hpp"
#include "sections.hpp"

namespace bench {
namespace {

namespace fs = std::filesystem;

// One input's results, filled in by a single thread. A failure text or a zero size from qpdf keeps
// the file out of the totals.
struct FileSizes {
  fs::path input;
  std::uint64_t input_bytes = 0;
  std::uint64_t optimized = 0, rotated = 0;            // ours; 0 when the run failed
  std::uint64_t qpdf_optimized = 0, qpdf_rotated = 0;  // qpdf --object-streams=generate
  std::string failure;                                 // what went wrong with ours, if anything
};

// The error_code overload does not throw, so an output that was never written counts as 0 instead
// of ending the thread with an exception.
std::uint64_t size_or_zero(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? 0 : size;
}

// Runs our two operations and qpdf's two on one input, one after another. The index names a
// directory of its own, so files handled at the same time cannot overwrite each other's outputs.
FileSizes sizes_of(const fs::path& input, const fs::path& out_dir, std::size_t index) {
  FileSizes sizes{input, size_or_zero(input)};
  const fs::path own = out_dir / std::to_string(index);
  // Leftovers of an interrupted run go first; otherwise an old output could be measured in place
  // of one that was not written.
  fs::remove_all(own);
  fs::create_directories(own);
  // The driver's rotate takes a directory and prefixes "o_", so the path is put together here in
  // the same way.
  const fs::path optimized = own / "optimized.pdf", rotated = own / ("o_" + input.filename().string());
  const fs::path qpdf_optimized = own / "qpdf.pdf", qpdf_rotated = own / "qpdf_rotated.pdf";
  const std::uint32_t pages = page_count(input);
  // Runs the driver, then checks the output against the input's page count. It gives 0 on failure
  // and keeps the first reason, so when both operations fail the text is that of optimize.
  const auto ours = [&](std::vector<std::string> arguments, const fs::path& output, const char* what) {
    const Measurement m = measure_ours(arguments);
    const std::string check = m.ok ? check_output(output, pages) : "failed: " + m.note;
    if (check == "ok") return size_or_zero(output);
    if (sizes.failure.empty()) sizes.failure = std::string(what) + ": " + check;
    return std::uint64_t{0};
  };
  sizes.optimized = ours({"optimize", optimized.string(), input.string(), "lossless"}, optimized, "optimize");
  sizes.rotated = ours({"rotate", own.string(), input.string()}, rotated, "rotate");
  // qpdf's outputs are judged by the command's result alone. With --warning-exit-0 an input that
  // qpdf merely warns about still counts as a success.
  const auto qpdf = [&](std::vector<std::string> options, const fs::path& output) {
    std::vector<std::string> argv{"qpdf", "--warning-exit-0", "--object-streams=generate"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {input.string(), output.string()});
    return measure_command(argv).ok ? size_or_zero(output) : 0;
  };
  sizes.qpdf_optimized = qpdf({}, qpdf_optimized);
  sizes.qpdf_rotated = qpdf({"--rotate=+90"}, qpdf_rotated);
  // Removed as soon as the sizes are known, so the disk holds the outputs of at most four inputs
  // at a time.
  fs::remove_all(own);
  return sizes;
}

void run(const Context& context) {
  if (context.corpus_dir.empty()) {
    std::printf("\n## corpus: no folder given (--corpus DIR); skipped\n");
    return;
  }
  std::vector<fs::path> inputs;
  // Subfolders are not entered, and the extension is compared exactly: a file ending in ".PDF" is
  // passed over.
  for (const auto& entry : fs::directory_iterator(context.corpus_dir)) {
    if (entry.is_regular_file() && entry.path().extension() == ".pdf") inputs.push_back(entry.path());
  }
  // A directory is listed in no fixed order; sorting keeps the printed lines in the same order
  // from run to run.
  std::sort(inputs.begin(), inputs.end());
  const fs::path out_dir = context.work_dir / "corpus";
  // Sized before the threads start and not resized after, so each thread can write its own
  // elements without a lock.
  std::vector<FileSizes> sizes(inputs.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  // Sizes do not depend on the processors: the files are taken four at a time.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      // fetch_add gives each index to one thread. With five files the indices 0 to 4 are worked
      // on, and a thread that draws 5 or more stops.
      for (std::size_t i; (i = next.fetch_add(1)) < inputs.size();) sizes[i] = sizes_of(inputs[i], out_dir, i);
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::uint64_t input = 0, optimized = 0, rotated = 0, qpdf_optimized = 0, qpdf_rotated = 0;
  double worst_optimized = 0, worst_rotated = 0;
  std::size_t counted = 0;
  std::printf("\n## corpus: %zu files in %s, sizes in bytes\n", inputs.size(), context.corpus_dir.c_str());
  for (const FileSizes& s : sizes) {
    // A file counts only when both sides have produced their outputs, so the totals compared below
    // are sums over the same inputs.
    if (!s.failure.empty() || !s.qpdf_optimized || !s.qpdf_rotated || !s.input_bytes) {
      std::printf("left out: %s: %s\n", s.input.filename().c_str(),
                  s.failure.empty() ? "qpdf failed" : s.failure.c_str());
      continue;
    }
    ++counted;
    input += s.input_bytes;
    optimized += s.optimized;
    rotated += s.rotated;
    qpdf_optimized += s.qpdf_optimized;
    qpdf_rotated += s.qpdf_rotated;
    const double optimized_ratio = static_cast<double>(s.optimized) / static_cast<double>(s.input_bytes);
    const double rotated_ratio = static_cast<double>(s.rotated) / static_cast<double>(s.input_bytes);
    worst_optimized = std::max(worst_optimized, optimized_ratio);
    worst_rotated = std::max(worst_rotated, rotated_ratio);
    // An input of 1000 bytes with an output of 1060 gives 1.06 and is printed; it still counts in
    // the totals.
    if (optimized_ratio > 1.05 || rotated_ratio > 1.05) {
      std::printf("larger than its input: %s: %llu -> optimize %llu, rotate %llu\n", s.input.filename().c_str(),
                  static_cast<unsigned long long>(s.input_bytes), static_cast<unsigned long long>(s.optimized),
                  static_cast<unsigned long long>(s.rotated));
    }
  }
  // Gives 0 for an empty sum, which happens when every file was left out.
  const auto ratio = [](std::uint64_t a, std::uint64_t b) { return b ? static_cast<double>(a) / b : 0.0; };
  std::printf("%-52s %14s %8s %8s\n", "", "total B", "/ input", "/ qpdf");
  std::printf("%-52s %14llu\n", "inputs", static_cast<unsigned long long>(input));
  std::printf("%-52s %14llu %8.4f %8.4f\n", "vintrelsheaf optimize lossless",
              static_cast<unsigned long long>(optimized), ratio(optimized, input), ratio(optimized, qpdf_optimized));
  std::printf("%-52s %14llu %8.4f\n", "qpdf --object-streams=generate",
              static_cast<unsigned long long>(qpdf_optimized), ratio(qpdf_optimized, input));
  std::printf("%-52s %14llu %8.4f %8.4f\n", "vintrelsheaf rotate (default options)",
              static_cast<unsigned long long>(rotated), ratio(rotated, input), ratio(rotated, qpdf_rotated));
  std::printf("%-52s %14llu %8.4f\n", "qpdf --object-streams=generate --rotate=+90",
              static_cast<unsigned long long>(qpdf_rotated), ratio(qpdf_rotated, input));
  std::fflush(stdout);
  // Without this, an empty or wholly failed folder would record goals with a ratio of 0.
  if (counted == 0) return;
  const std::string files = std::to_string(counted) + " corpus files";
  // These two ratios are of summed bytes, so large files weigh more than small ones. The two below
  // look at the single worst file, which the sums could hide.
  record_goal(files + ": optimize lossless / qpdf --object-streams=generate", ratio(optimized, qpdf_optimized), 1.03);
  record_goal(files + ": rotate / qpdf --object-streams=generate", ratio(rotated, qpdf_rotated), 1.03);
  record_goal(files + ": largest optimize output / its input", worst_optimized, 1.10);
  record_goal(files + ": largest rotate output / its input", worst_rotated, 1.10);
}

const Registration registration{"corpus", run, Cores::OwnSettings};

}  // namespace
}  // namespace bench
