/*
 * Turns measurements into table rows, prints them block by block and sums up the goals at the end.
 * A row is built by running a tool or taking a finished measurement, then checking the file it
 * wrote with qpdf, so a fast but broken output does not count in the ratios. Printing a block also
 * notes whether our own row failed, and the benchmarks record goals as they go; both lists last
 * for the whole process. print_goals reads them, so it has to come after the blocks and goals it
 * reports.
 */
#include "report.hpp"

#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>

namespace bench {

namespace {

std::string capture(const std::string& command, int& status) {
  std::string out;
  // Error output is joined to the text, so that warnings qpdf prints there are found by the search
  // in check_output.
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char chunk[4096];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
  const int rc = ::pclose(pipe);
  // A command ended by a signal has no exit code; -1 makes it fail the callers' test for 0.
  status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

std::string quote(const std::string& s) {
  std::string out = "'";
  // A single quote cannot stand inside a single-quoted shell word, so it closes the word, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

// Returns "ok" or the reason for the failure; the rest of the file compares against that exact
// word.
std::string check_output(const std::filesystem::path& path, std::uint32_t pages) {
  int status = 0;
  const std::string check = capture("qpdf --check " + quote(path.string()), status);
  if (status != 0 || check.find("WARNING") != std::string::npos) return "qpdf --check failed";
  // 0 pages means the caller has no count to compare with, so the structural check alone decides.
  if (pages == 0) return "ok";
  const std::string count = capture("qpdf --show-npages " + quote(path.string()), status);
  // The status is tested first because stoul throws on text that does not start with a number, as
  // an error message would not.
  if (status != 0 || std::stoul(count) != pages)
    return "pages " + count.substr(0, count.find('\n')) + " != " + std::to_string(pages);
  return "ok";
}

Row file_row(std::string tool, const Measurement& m, const std::filesystem::path& out, std::uint32_t pages) {
  // A failed run may have left no file, and file_size throws on a missing one, so the row is
  // returned without looking.
  if (!m.ok) return {std::move(tool), m, "", 0};
  return {std::move(tool), m, check_output(out, pages), std::filesystem::file_size(out)};
}

Row size_row(const std::string& tool, const std::string& package, const std::vector<std::string>& argv,
             const std::filesystem::path& out, std::uint32_t pages) {
  // A missing tool becomes a failed row whose note names the package, so the table still lists it.
  if (!tool_available(argv.front())) {
    return {tool, Measurement{false, 0, 0, 0, argv.front() + " not installed (" + package + ")"}, "", 0};
  }
  return file_row(tool + " (one run)", measure_command(argv), out, pages);
}

double output_ratio(const Row& ours, const Row& peer) {
  // 0 stands for "no ratio". Otherwise 900 bytes against a peer's 1,000 give 0.9, so below 1 ours
  // is smaller.
  if (ours.output_bytes == 0 || peer.output_bytes == 0) return 0;
  return static_cast<double>(ours.output_bytes) / static_cast<double>(peer.output_bytes);
}

Measurement run_peer(int repeats, const std::vector<std::string>& argv) {
  return median_of(repeats, [&] { return measure_command(argv); });
}

Row peer_file_row(int repeats, const std::string& tool, const std::string& package,
                  const std::vector<std::string>& argv, const std::filesystem::path& out, std::uint32_t pages) {
  if (!tool_available(argv.front())) {
    return {tool, Measurement{false, 0, 0, 0, argv.front() + " not installed (" + package + ")"}, "", 0};
  }
  return file_row(tool, run_peer(repeats, argv), out, pages);
}

namespace {
// The blocks whose own row (the first) failed or wrote an output that failed its check.
std::vector<std::string>& failed_blocks() {
  // Built on the first call, so it is ready however early that call comes.
  static std::vector<std::string> all;
  return all;
}
}  // namespace

void print_block(const std::string& operation, const std::vector<Row>& rows) {
  // The heading takes its number of runs from our row; rows measured once say so in their own
  // label.
  const int runs = rows.empty() ? minimum_runs : rows.front().measurement.runs;
  std::printf("\n## %s, %s (median of %d runs)\n", operation.c_str(), cores_label().c_str(), runs);
  std::printf("%-40s %8s %17s %8s %9s %7s %7s %11s %7s  %s\n", "tool", "wall s", "(min-max)", "cpu s", "peak MiB",
              "time x", "mem x", "output B", "size x", "check");
  const Row* ours = rows.empty() ? nullptr : &rows.front();
  // An empty check means the output was not checked, which does not bar a row from the ratios; any
  // text other than "ok" does.
  const auto comparable = [](const Row& row) {
    return row.measurement.ok && (row.check.empty() || row.check == "ok");
  };
  if (ours && !comparable(*ours)) {
    const Measurement& m = ours->measurement;
    // A run that succeeded can only be here for its output, so the check is the reason; otherwise
    // the measurement's note is.
    failed_blocks().push_back(operation + ", " + cores_label() + ": " + ours->tool + ": " +
                              (m.ok ? ours->check : "failed: " + m.note));
  }
  for (const Row& row : rows) {
    const Measurement& m = row.measurement;
    if (!m.ok) {
      std::printf("%-40s %s\n", row.tool.c_str(), ("failed: " + m.note).c_str());
      continue;
    }
    std::string time_ratio = "-", mem_ratio = "-";
    // Our own row is told apart by its address, as labels need not differ. The zero tests keep the
    // divisions below defined.
    if (ours && &row != ours && comparable(*ours) && comparable(row) && m.wall_seconds > 0 && m.peak_kib > 0) {
      char buffer[32];
      // Ours over theirs: 1.2 s against 2.0 s prints 0.60, so below 1 we are faster.
      std::snprintf(buffer, sizeof buffer, "%.2f", ours->measurement.wall_seconds / m.wall_seconds);
      time_ratio = buffer;
      std::snprintf(buffer, sizeof buffer, "%.2f",
                    static_cast<double>(ours->measurement.peak_kib) / static_cast<double>(m.peak_kib));
      mem_ratio = buffer;
    }
    // Our output's size over this one's: what a run writes matters as much as how soon.
    std::string size_ratio = "-";
    // Kept apart from the time and memory ratios because some rows have no output file, and those
    // keep the "-".
    if (ours && &row != ours && ours->output_bytes > 0 && row.output_bytes > 0 && comparable(*ours) &&
        comparable(row)) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.3f", output_ratio(*ours, row));
      size_ratio = buffer;
    }
    char spread[48];
    std::snprintf(spread, sizeof spread, "(%.3f-%.3f)", m.wall_min, m.wall_max);
    // The figures of a row that failed its check are still printed, with the reason beside them.
    const std::string check = comparable(row) ? row.check : row.check + " (left out of the ratios)";
    std::printf("%-40s %8.3f %17s %8.3f %9.1f %7s %7s %11s %7s  %s\n", row.tool.c_str(), m.wall_seconds, spread,
                m.cpu_seconds, static_cast<double>(m.peak_kib) / 1024.0, time_ratio.c_str(), mem_ratio.c_str(),
                row.output_bytes ? std::to_string(row.output_bytes).c_str() : "", size_ratio.c_str(), check.c_str());
  }
  // Shows the block before the next long measurement, and leaves no buffered text to be copied
  // into a forked child.
  std::fflush(stdout);
}

namespace {

struct Goal {
  std::string goal;
  double value;
  double limit;
  // Tells which side of the limit is good: true for a floor, false for a ceiling.
  bool at_least;
};
std::vector<Goal>& goals() {
  static std::vector<Goal> all;
  return all;
}

bool comparable_row(const Row& row) { return row.measurement.ok && (row.check.empty() || row.check == "ok"); }

}  // namespace

void record_goal(const std::string& goal, double value, double limit, bool at_least) {
  goals().push_back({goal, value, limit, at_least});
}

void record_goal_here(const std::string& goal, double value, double limit, bool at_least) {
  // The core setting goes into the name, so the same goal measured under two settings gives two
  // distinct lines.
  record_goal(goal + ", " + cores_label(), value, limit, at_least);
}

double time_ratio(const Row& ours, const Row& peer) {
  // 0 is never a real ratio here, so it can tell print_goals that there was nothing to compare.
  if (!comparable_row(ours) || !comparable_row(peer) || peer.measurement.wall_seconds <= 0) return 0;
  return ours.measurement.wall_seconds / peer.measurement.wall_seconds;
}

double memory_ratio(const Row& ours, const Row& peer) {
  if (!comparable_row(ours) || !comparable_row(peer) || peer.measurement.peak_kib <= 0) return 0;
  return static_cast<double>(ours.measurement.peak_kib) / static_cast<double>(peer.measurement.peak_kib);
}

// The result depends only on our failed blocks: a goal that is behind or not measured is printed
// but does not turn it false.
bool print_goals() {
  if (!failed_blocks().empty()) {
    std::printf("\n## our runs that failed\n");
    for (const std::string& block : failed_blocks()) std::printf("%s\n", block.c_str());
  }
  if (goals().empty()) return failed_blocks().empty();
  std::printf("\n## goals\n");
  for (const Goal& g : goals()) {
    // Without this test a missing figure of 0 would pass as met under any ceiling, since 0 <= 1.5.
    const bool measured = g.value > 0;
    const bool met = measured && (g.at_least ? g.value >= g.limit : g.value <= g.limit);
    std::printf("%-72s %8.2f %s %6.2f  %s\n", g.goal.c_str(), g.value, g.at_least ? ">=" : "<=", g.limit,
                !measured ? "NOT MEASURED"
                : met     ? "met"
                          : "BEHIND");
  }
  std::fflush(stdout);
  return failed_blocks().empty();
}

}  // namespace bench
