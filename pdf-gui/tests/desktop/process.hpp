#pragma once
// A child process started with extra environment variables, watched by its id and ended (only
// this one process, by its id) when the object goes.

#include <sys/types.h>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace desktop {

class Process {
 public:
  Process() = default;
  // Starts `argv` (argv[0] a path, or a name looked up on PATH) in `directory` with `env` added
  // to this process's environment; standard output and error go to `log` when one is given.
  static Process start(const std::vector<std::string>& argv,
                       const std::vector<std::pair<std::string, std::string>>& env = {},
                       const std::filesystem::path& directory = {}, const std::filesystem::path& log = {});
  ~Process();
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Whether it still runs (it has not been reaped).
  bool running();
  // Waits up to `limit` for it to end: its exit status (128 + signal when a signal ended it).
  std::optional<int> wait_exit(std::chrono::milliseconds limit);
  // Ends it with SIGTERM, then SIGKILL after `grace`, and reaps it.
  void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

 private:
  explicit Process(pid_t pid) : pid_(pid) {}
  bool reap(bool block);
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Runs a command to its end and gives its standard output; nothing when it could not run or
// failed.
std::optional<std::string> run_command(const std::vector<std::string>& argv,
                                       const std::vector<std::pair<std::string, std::string>>& env = {});

// Whether `name` is an executable on PATH.
bool on_path(const std::string& name);

}  // namespace desktop
