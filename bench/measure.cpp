#include "measure.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace bench {

namespace {

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

Measurement wait_for(pid_t pid, std::chrono::steady_clock::time_point start) {
  Measurement m;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) < 0) {
    m.note = "wait failed";
    return m;
  }
  m.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  m.peak_kib = usage.ru_maxrss;
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!m.ok) m.note = "exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return m;
}

}  // namespace

Measurement measure_function(const std::function<bool()>& work) {
  std::fflush(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) _exit(work() ? 0 : 1);
  if (pid < 0) return {false, 0, 0, 0, "fork failed"};
  return wait_for(pid, start);
}

Measurement measure_command(const std::vector<std::string>& argv) {
  std::fflush(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    _exit(127);
  }
  if (pid < 0) return {false, 0, 0, 0, "fork failed"};
  return wait_for(pid, start);
}

Measurement best_of(int repeats, const std::function<Measurement()>& run) {
  Measurement best;
  for (int i = 0; i < repeats; ++i) {
    Measurement m = run();
    if (!m.ok) return m;
    if (i == 0 || m.wall_seconds < best.wall_seconds) best = m;
  }
  return best;
}

bool tool_available(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace bench
