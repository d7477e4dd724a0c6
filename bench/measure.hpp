#pragma once
// Measuring an operation: wall time, CPU time and peak memory of whole processes, each run a
// process of its own so that peaks do not mix, the median of several runs with their spread, on
// the processors the benchmark is held to.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Measurement {
  bool ok = false;
  double wall_seconds = 0;  // the median run's
  double cpu_seconds = 0;   // user + system, median
  long peak_kib = 0;        // median
  std::string note;         // why it failed, when it did
  double wall_min = 0, wall_max = 0;
  int runs = 1;
};

// Holds every process measured from now on to the first `count` processors this one may use;
// 0 lets them use all of them.
void limit_cores(std::size_t count);
// "2 cores" or "all cores (8)": the setting the blocks are measured under.
std::string cores_label();
// Puts the calling process under the limit; for a child about to exec.
void apply_core_limit();

// Runs a command (argv[0] looked up on PATH) under the core limit, output discarded.
Measurement measure_command(const std::vector<std::string>& argv);
// Runs our command-line driver with these arguments.
Measurement measure_ours(const std::vector<std::string>& arguments);
// Runs `work` in a forked child under the core limit; for the front-end steps the driver does not
// offer. The child's exit status is 0 when `work` returns true.
Measurement measure_function(const std::function<bool()>& work);

// The fewest runs a figure is the median of.
inline constexpr int minimum_runs = 5;
// The median of max(repeats, minimum_runs) runs, each prepared by `before` (untimed). Fails
// with the first run that fails.
Measurement median_of(int repeats, const std::function<Measurement()>& run, const std::function<void()>& before = {});

// The medians of several commands measured in turns, one run of each after the other, so that
// a machine that others share slows each alike; `before(r)` (untimed) comes before every run of
// command `r`.
std::vector<Measurement> paired_medians(int repeats, const std::vector<std::function<Measurement()>>& runs,
                                        const std::function<void(std::size_t)>& before = {});

bool tool_available(const std::string& name);

}  // namespace bench
