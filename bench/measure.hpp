#pragma once
// Measuring one run of an operation: wall time, CPU time and peak memory, each run in a child
// process of its own so that peaks do not mix.

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Measurement {
  bool ok = false;
  double wall_seconds = 0;
  double cpu_seconds = 0;
  long peak_kib = 0;
  std::string note;  // why it failed, when it did
};

// Runs `work` in a forked child; the child's exit status is 0 when `work` returns true.
Measurement measure_function(const std::function<bool()>& work);
// Runs a command (argv[0] looked up on PATH), output discarded.
Measurement measure_command(const std::vector<std::string>& argv);
// The best (lowest wall time) of `repeats` runs.
Measurement best_of(int repeats, const std::function<Measurement()>& run);

bool tool_available(const std::string& name);

}  // namespace bench
