/*
 * Runs child processes by fork and exec, either in the background under a Process object that owns
 * the process id, or to the end with the output gathered by run_command. The argument and
 * environment arrays are built before the fork, so the child has only system calls left to make
 * before it becomes the program. For a Process, waiting goes through reap, which keeps the exit
 * code the first time the child is collected; running, wait_exit and stop build on it.
 */
#include "desktop/process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace desktop {

namespace {
// An inherited entry is dropped when it begins with a given key and its '='. The '=' is part of
// the comparison, so DISPLAY compares 8 characters: "DISPLAY=:0" is replaced, while "DISPLAYS=1"
// stays.
std::vector<std::string> environment_with(const std::vector<std::pair<std::string, std::string>>& env) {
  std::vector<std::string> all;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    bool replaced = false;
    for (const auto& [key, value] : env)
      if (entry.compare(0, key.size() + 1, key + "=") == 0) replaced = true;
    if (!replaced) all.push_back(entry);
  }
  for (const auto& [key, value] : env) all.push_back(key + "=" + value);
  return all;
}

// The result points into `strings`, which must outlive it and stay unchanged. The null pointer at
// the end is how exec finds the end of the array.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Follows the shell's convention: a child that returns 3 gives 3, and one ended by SIGTERM (15)
// gives 143.
int exit_code(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}
}  // namespace

Process Process::start(const std::vector<std::string>& argv,
                       const std::vector<std::pair<std::string, std::string>>& env,
                       const std::filesystem::path& directory, const std::filesystem::path& log) {
  std::vector<std::string> args = argv;
  std::vector<std::string> environment = environment_with(env);
  std::vector<char*> arg_pointers = pointers(args);
  std::vector<char*> env_pointers = pointers(environment);
  // The arrays above are allocated before this point because, in a child forked from a program
  // with several threads, the heap lock may be held by a thread that no longer exists.
  const pid_t pid = ::fork();
  if (pid < 0) return Process();
  if (pid == 0) {
    // 126 means the folder could not be entered, 127 below that the exec failed. _exit leaves the
    // parent's exit handlers and unwritten stream buffers alone, which the child holds as copies.
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(126);
    const char* out = log.empty() ? "/dev/null" : log.c_str();
    // Appending keeps what an existing log holds. Output and error share this one descriptor's
    // position, so their writes land in the order they are made.
    const int fd = ::open(out, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
      ::close(fd);
    }
    const int null_in = ::open("/dev/null", O_RDONLY);
    if (null_in >= 0) ::dup2(null_in, STDIN_FILENO);
    ::execvpe(arg_pointers[0], arg_pointers.data(), env_pointers.data());
    ::_exit(127);
  }
  return Process(pid);
}

Process::~Process() {
  if (pid_ > 0) stop();
}

// The source gives up the id, so its destructor does not stop the child that now belongs here.
Process::Process(Process&& other) noexcept : pid_(std::exchange(other.pid_, -1)), status_(std::move(other.status_)) {}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    // The child held so far is ended first; once pid_ is overwritten nothing could reap it.
    if (pid_ > 0) stop();
    pid_ = std::exchange(other.pid_, -1);
    status_ = std::move(other.status_);
  }
  return *this;
}

// True once the exit code is known. After that waitpid is not called again, because the system may
// give a collected id to another process. False means still running, never started, or a wait that
// failed.
bool Process::reap(bool block) {
  if (status_) return true;
  if (pid_ <= 0) return false;
  int status = 0;
  const pid_t r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  if (r == pid_) {
    status_ = exit_code(status);
    return true;
  }
  return false;
}

bool Process::running() { return pid_ > 0 && !reap(false); }

// Looks at the child at least once, even with a limit of zero, then again after pauses of 5 ms.
// After stop() the stored code can still be had here, since reap answers from status_ before it
// looks at pid_.
std::optional<int> Process::wait_exit(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!reap(false)) {
    if (pid_ <= 0 || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

void Process::stop(std::chrono::milliseconds grace) {
  if (pid_ <= 0) return;
  // Signals go out only while the child is not reaped, so the id still names it. SIGKILL cannot be
  // caught, which is why the wait after it may block.
  if (!reap(false)) {
    ::kill(pid_, SIGTERM);
    if (!wait_exit(grace)) {
      ::kill(pid_, SIGKILL);
      reap(true);
    }
  }
  // Makes a second stop, or the destructor after a stop, do nothing; status_ is kept.
  pid_ = -1;
}

std::optional<std::string> run_command(const std::vector<std::string>& argv,
                                       const std::vector<std::pair<std::string, std::string>>& env) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return std::nullopt;
  std::vector<std::string> args = argv;
  std::vector<std::string> environment = environment_with(env);
  std::vector<char*> arg_pointers = pointers(args);
  std::vector<char*> env_pointers = pointers(environment);
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    ::execvpe(arg_pointers[0], arg_pointers.data(), env_pointers.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  std::string output;
  char buffer[4096];
  // Reading comes before waiting, since a child with more output than the pipe holds would block
  // and never exit. The end of file arrives only because this process has closed its own write
  // end; a read interrupted by a signal is tried again.
  for (;;) {
    const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR) break;
  }
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // An empty string means success without output, so a caller must test the optional and not the
  // text.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

bool on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string all(path);
  std::size_t start = 0;
  while (start <= all.size()) {
    const std::size_t end = all.find(':', start);
    // With "/bin:/usr/bin" the first pass finds the colon at 4 and takes "/bin", then starts at 5
    // and takes the rest. Empty entries are skipped.
    const std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

}  // namespace desktop
