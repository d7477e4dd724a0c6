/*
 * Runs work in child processes and measures their wall time, CPU time and peak memory.
 * measure_function forks and calls a function, measure_command forks and executes a program, and
 * both leave the waiting and the figures to wait_for. median_of and paired_medians repeat such
 * measurements and reduce them to medians. The core limit is a global of the parent that takes
 * effect only inside a child, so limit_cores has to be called before the measurement it is meant
 * for.
 */
#include "measure.hpp"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

std::size_t core_limit = 0;

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// wait4 reports the child together with the descendants it waited for, so tools started through sh
// or xargs are included. CPU time is their sum, while the peak is that of the largest single
// process, in KiB on Linux.
Measurement wait_for(pid_t pid, std::chrono::steady_clock::time_point start) {
  Measurement m;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) < 0) {
    m.note = "wait failed";
    return m;
  }
  m.wall_seconds = m.wall_min = m.wall_max =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  m.peak_kib = usage.ru_maxrss;
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  // A child ended by a signal has no exit status and is noted as -1.
  if (!m.ok) m.note = "exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return m;
}

template <class T>
T median(std::vector<T> values) {
  // For an even count this is the upper of the two middle values: index 2 of 4. The list must not
  // be empty.
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

void limit_cores(std::size_t count) { core_limit = count; }

std::string cores_label() {
  if (core_limit != 0) return std::to_string(core_limit) + " cores";
  cpu_set_t set;
  const int all = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
  return "all cores (" + std::to_string(all) + ")";
}

void apply_core_limit() {
  if (core_limit == 0) return;
  cpu_set_t allowed, narrowed;
  CPU_ZERO(&narrowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  std::size_t taken = 0;
  // Takes the lowest-numbered CPUs the process may use: with 4 to 7 allowed and a limit of 2,
  // these are 4 and 5.
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < core_limit; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &narrowed), ++taken;
  }
  ::sched_setaffinity(0, sizeof narrowed, &narrowed);
}

Measurement measure_function(const std::function<bool()>& work) {
  // The child inherits unwritten output buffers; flushing first keeps their text from being
  // printed twice.
  std::fflush(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    apply_core_limit();
    _exit(work() ? 0 : 1);
  }
  if (pid < 0) return {false, 0, 0, 0, "fork failed"};
  return wait_for(pid, start);
}

Measurement measure_command(const std::vector<std::string>& argv) {
  std::fflush(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    apply_core_limit();
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    // Reached only when execvp fails; wait_for then reports exit status 127.
    _exit(127);
  }
  if (pid < 0) return {false, 0, 0, 0, "fork failed"};
  return wait_for(pid, start);
}

Measurement measure_ours(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{VINTRELSHEAF_DRIVER};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return measure_command(argv);
}

namespace {

struct Runs {
  std::vector<double> walls, cpus;
  std::vector<long> peaks;
  void add(const Measurement& m) {
    walls.push_back(m.wall_seconds);
    cpus.push_back(m.cpu_seconds);
    peaks.push_back(m.peak_kib);
  }
  Measurement summary() const;
};

// Each figure has its own median, so wall time, CPU time and peak may come from different runs.
Measurement Runs::summary() const {
  const int runs = static_cast<int>(walls.size());
  Measurement out;
  out.ok = true;
  out.runs = runs;
  out.wall_seconds = median(walls);
  out.cpu_seconds = median(cpus);
  out.peak_kib = median(peaks);
  out.wall_min = *std::min_element(walls.begin(), walls.end());
  out.wall_max = *std::max_element(walls.begin(), walls.end());
  return out;
}

}  // namespace

Measurement median_of(int repeats, const std::function<Measurement()>& run, const std::function<void()>& before) {
  const int runs = std::max(repeats, minimum_runs);
  Runs all;
  for (int i = 0; i < runs; ++i) {
    if (before) before();
    const Measurement m = run();
    // One failure ends the series and is returned in place of a median.
    if (!m.ok) return m;
    all.add(m);
  }
  return all.summary();
}

std::vector<Measurement> paired_medians(int repeats, const std::vector<std::function<Measurement()>>& runs,
                                        const std::function<void(std::size_t)>& before) {
  const int count = std::max(repeats, minimum_runs);
  std::vector<Runs> all(runs.size());
  std::vector<Measurement> failed(runs.size());
  for (int i = 0; i < count; ++i) {
    for (std::size_t r = 0; r < runs.size(); ++r) {
      // A non-empty note marks a failed entry, which sits out the remaining rounds while the
      // others go on; hence the filler note below.
      if (failed[r].note.size()) continue;
      if (before) before(r);
      const Measurement m = runs[r]();
      if (!m.ok) {
        failed[r] = m;
        if (failed[r].note.empty()) failed[r].note = "failed";
        continue;
      }
      all[r].add(m);
    }
  }
  std::vector<Measurement> out;
  for (std::size_t r = 0; r < runs.size(); ++r) out.push_back(failed[r].note.size() ? failed[r] : all[r].summary());
  return out;
}

bool tool_available(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace bench
