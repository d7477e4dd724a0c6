// A coverage-guided mutation fuzzer for the targets in this folder, for g++ builds: the code under
// test is built with -fsanitize-coverage=trace-pc,trace-cmp and the sanitizers; this driver is not.
//
//   TARGET [options] [CORPUS_DIR | FILE]...
// Without -runs or -max_total_time, runs each input once (a reproducer check) and ends.
// Otherwise runs every given input, then mutates the corpus until the time or run count is spent;
// inputs that reach new coverage are written into the first directory. An input that crashes (a
// signal), trips a sanitizer, throws an exception out of the target, breaks a target's check, runs
// past -timeout or takes memory past -rss_limit_mb is written to
// <artifact_prefix>crash-|timeout-|oom-<hash>, and its report line is printed: "fuzz finding: "
// and what the target or the driver found, or "fuzz report: " and the sanitizer's summary.
//   -max_total_time=S  -runs=N  -seed=N  -max_len=BYTES  -timeout=S  -rss_limit_mb=MB
//   -dict=FILE (lines of "token" with \xNN, \\ and \" escapes)  -artifact_prefix=PATH
//   -keep_going=1  runs the fuzzing in child processes and starts a new one after each finding,
//                  until the time is spent; the end lists each distinct finding once
//   -minimize=FILE  shrinks a crashing input, keeping the same report line, into
//                   <artifact_prefix>minimized-<hash>; -runs bounds its attempts.

#include <cxxabi.h>
#include <dirent.h>
#include <fcntl.h>
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "coverage.hpp"
#include "fuzz_target.hpp"
#include "mutator.hpp"

// AddressSanitizer takes every signal that ends a run by a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) and reports it; its death callback then keeps the input. UndefinedBehaviorSanitizer,
// a runtime of its own, never calls that callback, so it ends by abort() and so through
// AddressSanitizer too.
extern "C" const char* __asan_default_options() {
  return "handle_abort=1:handle_sigill=1:detect_leaks=0:max_allocation_size_mb=2048:allocator_may_return_null=0";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1:abort_on_error=1"; }

namespace fuzz {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
  double max_total_time = 0;
  std::uint64_t runs = 0;
  std::uint64_t seed = 0;
  std::size_t max_len = 0;
  double timeout = 20;
  std::size_t rss_limit_mb = 2048;
  std::string dict;
  std::string artifact_prefix = "./";
  std::string minimize;
  bool keep_going = false;
  std::vector<std::string> paths;
};

// Counters a supervising parent reads from its fuzzing children.
struct SharedCounts {
  std::atomic<std::uint64_t> runs{0};
  std::atomic<bool> seeds_done{false};
};
SharedCounts* shared_counts = nullptr;

// The input being run, for the reports written when the process dies in the middle of a run.
struct CurrentRun {
  std::string input;
  std::atomic<std::int64_t> started_ms{-1};  // -1 between runs
  bool write_artifacts = true;
  std::string artifact_prefix;
};
CurrentRun current;
double current_timeout = 20;

// The last report AddressSanitizer made, for the report line of a process it ends; and whether
// the process already printed its report line (a target's finding).
char sanitizer_report[1 << 16] = {};
bool reported = false;

void keep_sanitizer_report(const char* report) {
  std::strncpy(sanitizer_report, report, sizeof sanitizer_report - 1);
}

// The scratch directory, kept where a dying process can read it, and the process that made it:
// only that one removes it, the children of a supervisor share it.
char scratch_path[PATH_MAX] = {};
pid_t scratch_owner = 0;
// The supervisor's fuzzing child of the moment, which a signal to the supervisor ends too.
std::atomic<pid_t> running_child{0};

// Removes `name` below the directory `parent` with its contents, through system calls alone, so
// that a process dying of a signal or a sanitizer's report can still do it.
void remove_tree_at(int parent, const char* name, int depth) {
  if (::unlinkat(parent, name, 0) == 0 || (errno != EISDIR && errno != EPERM) || depth > 32) return;
  const int directory = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (directory < 0) return;
  alignas(dirent64) char buffer[4096];
  for (;;) {
    const long count = ::syscall(SYS_getdents64, directory, buffer, sizeof buffer);
    if (count <= 0) break;
    for (long at = 0; at < count;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* child = entry->d_name;
      if (std::strcmp(child, ".") == 0 || std::strcmp(child, "..") == 0) continue;
      remove_tree_at(directory, child, depth + 1);
    }
  }
  ::close(directory);
  ::unlinkat(parent, name, AT_REMOVEDIR);
}

void remove_scratch_directory() {
  if (scratch_path[0] != '\0' && ::getpid() == scratch_owner) {
    remove_tree_at(AT_FDCWD, scratch_path, 0);
    scratch_path[0] = '\0';
  }
}

// A run ended from outside (Ctrl+C, a time limit's TERM) still leaves no scratch directory, and
// takes the supervisor's child with it.
void end_on_signal(int signal) {
  if (const pid_t child = running_child.load(); child > 0) ::kill(child, SIGTERM);
  remove_scratch_directory();
  std::signal(signal, SIG_DFL);
  ::raise(signal);
}

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

std::uint64_t hash_of(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ULL;
  return hash;
}

std::string hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Async-signal-unsafe calls are acceptable here: the process is dying either way.
void save_artifact(const char* kind) {
  if (!current.write_artifacts) return;
  const std::string path = current.artifact_prefix + kind + "-" + hex(hash_of(current.input));
  write_file(path, current.input);
  std::fprintf(stderr, "fuzz: input written to %s\n", path.c_str());
}

// The first frame of a sanitizer's stack that lies in the project's own code, without its
// address: "in pdf_core::write_document ../pdf-core/src/writer.cpp:193".
std::string first_own_frame(const std::string& output) {
  for (std::size_t at = output.find("    #"); at != std::string::npos; at = output.find("    #", at + 1)) {
    const auto line = output.substr(at, output.find('\n', at) - at);
    if (line.find("/fuzz/") != std::string::npos) break;  // past the code under test
    if (line.find("pdf-core/") == std::string::npos && line.find("pdf-gui/") == std::string::npos) {
      continue;
    }
    const auto in = line.find(" in ");
    if (in != std::string::npos) return line.substr(in + 1);
  }
  return {};
}

// What a sanitizer found, in one line that is the same for every input with the same fault: its
// kind and the first frame of our code. Undefined behaviour is named by the runtime's handler
// that reported it (__ubsan_handle_add_overflow_abort: add_overflow), which the stack of the
// abort that ends it shows; everything else by AddressSanitizer's summary.
std::string sanitizer_line(const std::string& output) {
  std::string line;
  constexpr std::string_view handler = "__ubsan_handle_";
  if (const auto at = output.find(handler); at != std::string::npos) {
    const auto from = at + handler.size();
    std::string kind = output.substr(from, output.find_first_of(" \n(", from) - from);
    for (const std::string_view suffix : {"_abort", "_v1"}) {
      if (kind.ends_with(suffix)) kind.resize(kind.size() - suffix.size());
    }
    line = "UndefinedBehaviorSanitizer: " + kind;
  } else if (output.find("runtime error: ") != std::string::npos) {
    line = "UndefinedBehaviorSanitizer: runtime error";
  } else if (const auto summary_at = output.find("SUMMARY: "); summary_at != std::string::npos) {
    line = output.substr(summary_at, output.find('\n', summary_at) - summary_at);
  } else {
    return {};
  }
  const auto frame = first_own_frame(output);
  const auto location = frame.substr(frame.rfind(' ') + 1);  // file:line[:column]
  if (!frame.empty() && line.find(location) == std::string::npos) line += " / " + frame;
  return line;
}

// A process a sanitizer ends (its own fault, a signal, an abort): the input it ran is kept, its
// report line is printed, the supervisor's child goes with it, and so does the scratch directory.
void on_sanitizer_death() {
  if (current.started_ms.load() >= 0) save_artifact("crash");
  if (!reported) {
    const std::string line = sanitizer_line(sanitizer_report);
    if (!line.empty()) std::fprintf(stderr, "fuzz report: %s\n", line.c_str());
  }
  if (const pid_t child = running_child.load(); child > 0) ::kill(child, SIGTERM);
  remove_scratch_directory();
}

// Signals that end a process and that AddressSanitizer leaves alone: one that ends a run is a
// finding like a fault, and the process ends by it as it would have.
constexpr std::pair<int, const char*> other_fatal_signals[] = {
    {SIGTRAP, "SIGTRAP"}, {SIGSYS, "SIGSYS"},   {SIGXCPU, "SIGXCPU"}, {SIGXFSZ, "SIGXFSZ"},
    {SIGALRM, "SIGALRM"}, {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},
};

void end_on_fatal_signal(int signal) {
  if (current.started_ms.load() >= 0 && !reported) {
    const char* name = "a signal";
    for (const auto& [number, text] : other_fatal_signals) {
      if (number == signal) name = text;
    }
    std::fprintf(stderr, "fuzz finding: ended by %s\n", name);
    save_artifact("crash");
  }
  if (const pid_t child = running_child.load(); child > 0) ::kill(child, SIGTERM);
  remove_scratch_directory();
  std::signal(signal, SIG_DFL);
  ::raise(signal);
}

int run_one(const std::string& input) {
  current.input = input;
  current.started_ms.store(now_ms());
  const int result =
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(current.input.data()), current.input.size());
  current.started_ms.store(-1);
  if (shared_counts) shared_counts->runs.fetch_add(1, std::memory_order_relaxed);
  return result;
}

std::size_t rss_mb() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

// Ends a run that takes too long or too much memory; such a run never returns to report itself.
void watch(double timeout, std::size_t rss_limit_mb) {
  while (true) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto started = current.started_ms.load();
    if (started >= 0 && static_cast<double>(now_ms() - started) > timeout * 1000) {
      std::fprintf(stderr, "fuzz finding: timeout, one input ran over %.0f s\n", timeout);
      save_artifact("timeout");
      remove_scratch_directory();
      std::_Exit(70);
    }
    if (rss_mb() > rss_limit_mb) {
      std::fprintf(stderr, "fuzz finding: out of memory, resident size over %zu MB\n", rss_limit_mb);
      save_artifact("oom");
      remove_scratch_directory();
      std::_Exit(71);
    }
  }
}

std::optional<std::string> unescape_token(const std::string& line) {
  const auto first = line.find('"');
  const auto last = line.rfind('"');
  if (first == std::string::npos || last <= first) return std::nullopt;
  std::string token;
  for (std::size_t i = first + 1; i < last; ++i) {
    if (line[i] != '\\' || i + 1 >= last) {
      token.push_back(line[i]);
      continue;
    }
    const char next = line[++i];
    if (next == 'x' && i + 2 < last) {
      token.push_back(static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      token.push_back(next);
    }
  }
  return token;
}

void load_dictionary(const std::string& path, Mutator& mutator) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "fuzz: cannot read the dictionary %s\n", path.c_str());
    std::exit(2);
  }
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (auto token = unescape_token(line)) mutator.add_token(std::move(*token));
  }
}

std::vector<std::string> read_inputs(const std::vector<std::string>& paths) {
  std::vector<std::string> inputs;
  for (const auto& path : paths) {
    if (fs::is_directory(path)) {
      for (const auto& entry : fs::recursive_directory_iterator(path)) {
        if (!entry.is_regular_file()) continue;
        if (auto bytes = read_file(entry.path())) inputs.push_back(std::move(*bytes));
      }
    } else if (auto bytes = read_file(path)) {
      inputs.push_back(std::move(*bytes));
    } else {
      std::fprintf(stderr, "fuzz: cannot read %s\n", path.c_str());
      std::exit(2);
    }
  }
  return inputs;
}

// What went wrong, in one line that is the same for every input with the same fault: a target's
// or the driver's finding, the report line a dying process printed, or else what its sanitizer
// printed.
std::string report_line(const std::string& output) {
  for (const std::string_view prefix : {"fuzz finding: ", "fuzz report: "}) {
    const auto at = output.find(prefix);
    if (at == std::string::npos) continue;
    const auto from = prefix == "fuzz finding: " ? at : at + prefix.size();
    return output.substr(from, output.find('\n', at) - from);
  }
  return sanitizer_line(output);
}

// Runs `input` in a child process; the report line when it died, nothing when it ran clean.
std::optional<std::string> crashes(const std::string& input) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) std::exit(2);
  std::fflush(stderr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_ends[1], STDERR_FILENO);
    ::close(pipe_ends[0]);
    current.write_artifacts = false;
    // The watchdog thread is not copied into the child: an input that hangs dies by the alarm.
    ::alarm(static_cast<unsigned>(current_timeout) + 1);
    run_one(input);
    std::_Exit(0);
  }
  ::close(pipe_ends[1]);
  std::string output;
  char buffer[4096];
  ssize_t count;
  while ((count = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0) output.append(buffer, count);
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
  return report_line(output);
}

int minimize(const Options& options) {
  auto input = read_file(options.minimize);
  if (!input) {
    std::fprintf(stderr, "fuzz: cannot read %s\n", options.minimize.c_str());
    return 2;
  }
  const auto wanted = crashes(*input);
  if (!wanted) {
    std::fprintf(stderr, "fuzz: %s runs clean; nothing to minimise\n", options.minimize.c_str());
    return 1;
  }
  std::fprintf(stderr, "fuzz: keeping inputs that report: %s\n", wanted->c_str());
  const std::uint64_t budget = options.runs ? options.runs : 4000;
  std::uint64_t attempts = 0;
  // Remove ever smaller chunks while the same report remains; repeat until nothing goes.
  bool shrunk = true;
  while (shrunk && attempts < budget) {
    shrunk = false;
    for (std::size_t chunk = std::max<std::size_t>(input->size() / 2, 1); chunk >= 1 && attempts < budget;
         chunk /= 2) {
      for (std::size_t at = 0; at < input->size() && attempts < budget;) {
        std::string candidate = *input;
        candidate.erase(at, chunk);
        ++attempts;
        if (crashes(candidate) == wanted) {
          *input = std::move(candidate);
          shrunk = true;
        } else {
          at += chunk;
        }
      }
      if (chunk == 1) break;
    }
  }
  const std::string path = options.artifact_prefix + "minimized-" + hex(hash_of(*input));
  write_file(path, *input);
  std::fprintf(stderr, "fuzz: %zu bytes after %llu attempts, written to %s\n", input->size(),
               static_cast<unsigned long long>(attempts), path.c_str());
  return 0;
}

Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.empty() || argument[0] != '-') {
      options.paths.push_back(argument);
      continue;
    }
    const auto equals = argument.find('=');
    if (equals == std::string::npos) {
      std::fprintf(stderr, "fuzz: options are -name=value: %s\n", argument.c_str());
      std::exit(2);
    }
    const std::string name = argument.substr(1, equals - 1);
    const std::string value = argument.substr(equals + 1);
    if (name == "max_total_time") options.max_total_time = std::stod(value);
    else if (name == "runs") options.runs = std::stoull(value);
    else if (name == "seed") options.seed = std::stoull(value);
    else if (name == "max_len") options.max_len = std::stoull(value);
    else if (name == "timeout") options.timeout = std::stod(value);
    else if (name == "rss_limit_mb") options.rss_limit_mb = std::stoull(value);
    else if (name == "dict") options.dict = value;
    else if (name == "artifact_prefix") options.artifact_prefix = value;
    else if (name == "minimize") options.minimize = value;
    else if (name == "keep_going") options.keep_going = value != "0";
    else {
      std::fprintf(stderr, "fuzz: unknown option %s\n", argument.c_str());
      std::exit(2);
    }
  }
  return options;
}

}  // namespace

const fs::path& scratch_directory() {
  static const fs::path directory = [] {
    // Where it goes can be chosen, so that a check of the clean-up can look there alone.
    const char* chosen = std::getenv("VINTRELSHEAF_FUZZ_SCRATCH_BASE");
    const fs::path base = chosen && *chosen              ? fs::path(chosen)
                          : fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                         : fs::temp_directory_path();
    std::string pattern = (base / "vintrelsheaf-fuzz-XXXXXX").string();
    if (pattern.size() >= sizeof scratch_path || ::mkdtemp(pattern.data()) == nullptr) {
      finding("cannot make a scratch directory");
    }
    std::memcpy(scratch_path, pattern.c_str(), pattern.size() + 1);
    scratch_owner = ::getpid();
    std::atexit(remove_scratch_directory);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, end_on_signal);
    return fs::path(pattern);
  }();
  return directory;
}

void finding(const char* what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what);
  save_artifact("crash");
  // The abort below must not write the input twice, nor a second report line.
  current.write_artifacts = false;
  reported = true;
  remove_scratch_directory();
  std::abort();
}

namespace {

// An exception that leaves the target (or any thread of it) ends the process through here: a
// finding named by the exception's type, its text told beside.
void on_terminate() {
  const std::type_info* thrown = abi::__cxa_current_exception_type();
  if (!thrown) finding("std::terminate was called without an exception");
  int status = 0;
  char* demangled = abi::__cxa_demangle(thrown->name(), nullptr, nullptr, &status);
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fuzz: what(): %s\n", e.what());
  } catch (...) {
  }
  static char line[512];
  std::snprintf(line, sizeof line, "an exception of type %s left the target",
                status == 0 && demangled ? demangled : thrown->name());
  std::free(demangled);
  finding(line);
}

}  // namespace

namespace {

void print_status(const char* label, std::uint64_t runs, std::size_t corpus, Clock::time_point start) {
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::fprintf(stderr, "#%llu %s features: %zu corpus: %zu exec/s: %.0f rss: %zuMB time: %.0fs\n",
               static_cast<unsigned long long>(runs), label, coverage_features(), corpus,
               seconds > 0 ? static_cast<double>(runs) / seconds : 0.0, rss_mb(), seconds);
}

int fuzz_main(Options& options) {
  current.artifact_prefix = options.artifact_prefix;
  current_timeout = options.timeout;
  std::thread(watch, options.timeout, options.rss_limit_mb).detach();

  if (!options.minimize.empty()) return minimize(options);

  std::vector<std::string> corpus = read_inputs(options.paths);
  const bool reproduce = options.runs == 0 && options.max_total_time == 0;
  // A reproducer is a file already; a crash on it needs no copy.
  if (reproduce) current.write_artifacts = false;
  const auto start = Clock::now();
  std::uint64_t runs = 0;

  std::vector<std::string> kept;
  if (shared_counts && shared_counts->seeds_done.load()) {
    // A later child of a supervisor: the shared coverage already holds what these inputs reach.
    kept = std::move(corpus);
  }
  for (const auto& input : corpus) {
    reset_coverage();
    run_one(input);
    ++runs;
    // In a reproducer check every input counts; otherwise seeds that reach nothing new are dropped.
    if (merge_new_coverage() > 0 || kept.empty() || reproduce) kept.push_back(input);
  }
  if (reproduce) {
    std::fprintf(stderr, "fuzz: ran %llu inputs, no finding\n", static_cast<unsigned long long>(runs));
    return 0;
  }
  if (kept.empty()) kept.push_back("");
  print_status("seeds", runs, kept.size(), start);
  if (shared_counts) shared_counts->seeds_done.store(true);

  Mutator mutator(options.seed ? options.seed
                               : static_cast<std::uint64_t>(now_ms()) ^ static_cast<std::uint64_t>(::getpid()));
  if (!options.dict.empty()) load_dictionary(options.dict, mutator);
  std::size_t max_len = options.max_len;
  if (max_len == 0) {
    max_len = 4096;
    for (const auto& input : kept) max_len = std::max(max_len, input.size());
  }
  std::optional<fs::path> output_directory;
  for (const auto& path : options.paths) {
    if (fs::is_directory(path)) {
      output_directory = path;
      break;
    }
  }

  auto last_status = Clock::now();
  const auto deadline = start + std::chrono::duration<double>(options.max_total_time);
  std::size_t recent_start = 0;
  while (true) {
    if (options.runs && runs >= options.runs) break;
    if (options.max_total_time > 0 && Clock::now() >= deadline) break;
    // Favour the latest finds a little: they sit at the edge of what is reached.
    const std::size_t parent = mutator.below(4) == 0 && kept.size() > recent_start
                                   ? recent_start + mutator.below(kept.size() - recent_start)
                                   : mutator.below(kept.size());
    const auto& other = kept[mutator.below(kept.size())];
    std::string input = mutator.mutate(kept[parent], other, max_len);
    reset_coverage();
    run_one(input);
    ++runs;
    if (merge_new_coverage() > 0) {
      if (output_directory) write_file(*output_directory / hex(hash_of(input)), input);
      kept.push_back(std::move(input));
      if (kept.size() - recent_start > 64) recent_start = kept.size() - 64;
    }
    if ((runs & 255) == 0) {
      for (auto& token : take_compared_constants()) mutator.add_token(std::move(token));
      if (Clock::now() - last_status > std::chrono::seconds(10)) {
        print_status("pulse", runs, kept.size(), start);
        last_status = Clock::now();
      }
    }
  }
  print_status("done", runs, kept.size(), start);
  std::fprintf(stderr, "fuzz: %llu runs, no finding\n", static_cast<unsigned long long>(runs));
  return 0;
}

// Runs fuzz_main in a child process again and again until the time is spent, so that one finding
// does not end the search for the others. Each child starts from the corpus directory, which holds
// what the earlier children found.
int supervise(Options& options) {
  void* memory = ::mmap(nullptr, sizeof(SharedCounts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return 2;
  shared_counts = new (memory) SharedCounts;
  share_seen_coverage();
  struct Finding {
    std::size_t count = 0;
    std::string first_input;
  };
  std::map<std::string, Finding> findings;
  const auto start = Clock::now();
  int early_deaths = 0;
  while (true) {
    const double spent = std::chrono::duration<double>(Clock::now() - start).count();
    const double left = options.max_total_time - spent;
    if (options.max_total_time > 0 && left < 1) break;
    if (options.runs && shared_counts->runs.load() >= options.runs) break;
    const bool seeded = shared_counts->seeds_done.load();

    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return 2;
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
      for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
      ::dup2(pipe_ends[1], STDERR_FILENO);
      ::close(pipe_ends[0]);
      ::close(pipe_ends[1]);
      Options own = options;
      own.max_total_time = options.max_total_time > 0 ? left : 0;
      own.runs = options.runs ? options.runs - shared_counts->runs.load() : 0;
      own.seed = options.seed ? options.seed + findings.size() : 0;
      std::_Exit(fuzz_main(own));
    }
    running_child.store(child);
    ::close(pipe_ends[1]);
    FILE* output = ::fdopen(pipe_ends[0], "r");
    std::string input, reports;  // the lines after the last status line
    char* line = nullptr;
    std::size_t capacity = 0;
    while (::getline(&line, &capacity, output) > 0) {
      std::fputs(line, stderr);
      const std::string text(line);
      const auto path_at = text.find("input written to ");
      if (path_at != std::string::npos) input = text.substr(path_at + 17, text.size() - path_at - 18);
      if (text.starts_with("#")) reports.clear();
      else reports += text;
    }
    const std::string report = report_line(reports);
    std::free(line);
    std::fclose(output);
    int status = 0;
    ::waitpid(child, &status, 0);
    running_child.store(0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) break;
    auto& finding = findings[report.empty() ? std::string("a crash without a report") : report];
    if (finding.count++ == 0) finding.first_input = input;
    // A corpus input that dies on its own would end every new child at once.
    early_deaths = seeded || shared_counts->seeds_done.load() ? 0 : early_deaths + 1;
    if (early_deaths >= 2) {
      std::fprintf(stderr, "fuzz: the corpus itself dies; remove the input named above\n");
      break;
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::fprintf(stderr, "fuzz: %llu runs in %.0f s, %zu distinct findings\n",
               static_cast<unsigned long long>(shared_counts->runs.load()), seconds, findings.size());
  for (const auto& [report, finding] : findings) {
    std::fprintf(stderr, "  %zu x %s\n      first input: %s\n", finding.count, report.c_str(),
                 finding.first_input.c_str());
  }
  return findings.empty() ? 0 : 1;
}

}  // namespace
}  // namespace fuzz

int main(int argc, char** argv) {
  auto options = fuzz::parse_options(argc, argv);
  // Made here, so that the child processes share it and this process removes it at the end.
  fuzz::scratch_directory();
  __sanitizer_set_death_callback(fuzz::on_sanitizer_death);
  __asan_set_error_report_callback(fuzz::keep_sanitizer_report);
  std::set_terminate(fuzz::on_terminate);
  for (const auto& [signal, name] : fuzz::other_fatal_signals) std::signal(signal, fuzz::end_on_fatal_signal);
  if (options.keep_going && options.minimize.empty() && (options.max_total_time > 0 || options.runs > 0)) {
    return fuzz::supervise(options);
  }
  return fuzz::fuzz_main(options);
}
