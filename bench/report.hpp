#pragma once
// The benchmark's table: one block per operation, our row first, each peer with its ratios.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "measure.hpp"

namespace bench {

struct Row {
  std::string tool;
  Measurement measurement;
  std::string check;               // "ok", or what the output check found wrong
  std::uint64_t output_bytes = 0;  // 0: not shown
};

// Prints a block headed by `operation` and the core setting; ratios are ours (the first row) /
// peer's, on median wall time, peak and output size. A row whose output failed its check is marked and given
// no ratio: a wrong result is no measure of speed.
void print_block(const std::string& operation, const std::vector<Row>& rows);

// qpdf --check passes and the file has `pages` pages (0: any).
std::string check_output(const std::filesystem::path& path, std::uint32_t pages);

// A row for a run that wrote one file: checked and sized when the run succeeded.
Row file_row(std::string tool, const Measurement& m, const std::filesystem::path& out, std::uint32_t pages);

// A peer that writes the same output in the form it is smallest in (qpdf with object streams,
// above all), run once: its size stands beside ours, its time is one run's.
Row size_row(const std::string& tool, const std::string& package, const std::vector<std::string>& argv,
             const std::filesystem::path& out, std::uint32_t pages);

// Our output's bytes over the peer's; 0 when either wrote nothing.
double output_ratio(const Row& ours, const Row& peer);

// The median of `repeats` (at least five) runs of a peer's command.
Measurement run_peer(int repeats, const std::vector<std::string>& argv);

// A row for a peer that may not be installed: measured and checked when it is, else a failed row
// that names the package to install.
Row peer_file_row(int repeats, const std::string& tool, const std::string& package,
                  const std::vector<std::string>& argv, const std::filesystem::path& out, std::uint32_t pages);

// A goal the figures are held to, for the summary at the end of the run: `value` against `limit`,
// met when at most the limit (or at least it, for `at_least`). The name says the core setting;
// `record_goal_here` adds the current one.
void record_goal(const std::string& goal, double value, double limit, bool at_least = false);
void record_goal_here(const std::string& goal, double value, double limit, bool at_least = false);
// The ratio of our row (the first) to `peer`'s on wall time or peak memory; 0 when either failed.
double time_ratio(const Row& ours, const Row& peer);
double memory_ratio(const Row& ours, const Row& peer);
// Prints every block whose own row failed or wrote an output that failed its check, then every
// goal recorded, each met or behind; false when one of our rows failed.
bool print_goals();

}  // namespace bench
