// Rotating and extracting over a batch of 16 real files with 1, 2 and 4 workers, next to the peer
// tools run over the same files in one run (one file after the other, and four at once).

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pdf_core/options.hpp"
#include "pdf_core/reader.hpp"
#include "report.hpp"
#include "sections.hpp"

namespace bench {
namespace {

namespace fs = std::filesystem;
using pdf_core::Compression;

constexpr int file_count = 16;
constexpr std::uint32_t range_pages = 8;  // files with at least this many pages give "1-3, 5, 8-"

struct Input {
  pdf_core::FileInfo row;
  fs::path output;  // what the batch writes for it, with the prefix "o_"
};

// Sixteen copies of the real documents, taken in turn, each under a name of its own.
std::vector<Input> prepare_inputs(const Context& context, const fs::path& in_dir, const fs::path& out_dir) {
  const std::vector<std::string> sources = {"freeculture.pdf", "tracemonkey.pdf", "TAMReview.pdf", "issue1905.pdf",
                                            "images.pdf"};
  fs::create_directories(in_dir);
  std::vector<Input> inputs;
  for (int i = 0; i < file_count; ++i) {
    const std::string& source = sources[static_cast<std::size_t>(i) % sources.size()];
    const fs::path copy = in_dir / (std::to_string(i) + "_" + source);
    if (!fs::exists(copy)) fs::copy_file(context.data_dir / source, copy);
    auto info = pdf_core::inspect_document(copy, std::nullopt);
    if (!info) {
      std::fprintf(stderr, "cannot inspect %s: %s\n", copy.c_str(), info.error().message().c_str());
      return {};
    }
    inputs.push_back({*info, out_dir / ("o_" + copy.filename().string())});
  }
  return inputs;
}

bool has_ranges(const Input& input) { return input.row.pages >= range_pages; }

std::string checked_outputs(const std::vector<Input>& inputs,
                            const std::function<std::uint32_t(const Input&)>& pages) {
  for (const Input& input : inputs) {
    const std::string check = check_output(input.output, pages(input));
    if (check != "ok") return input.output.filename().string() + ": " + check;
  }
  return "ok";
}

std::uint64_t output_bytes(const std::vector<Input>& inputs) {
  std::uint64_t total = 0;
  for (const Input& input : inputs) {
    std::error_code error;
    const auto size = fs::file_size(input.output, error);
    if (!error) total += size;
  }
  return total;
}

// Resident memory of every process in a process group, in KiB.
long group_rss_kib(pid_t group) {
  static const long page_kib = ::sysconf(_SC_PAGESIZE) / 1024;
  long total = 0;
  DIR* proc = ::opendir("/proc");
  if (!proc) return 0;
  while (const dirent* entry = ::readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // Fields after the command name (which may hold blanks): state, ppid, pgrp, ... rss is the 22nd.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long pgrp = -1, rss = 0;
    for (int i = 1; i <= 22 && fields >> field; ++i) {
      if (i == 3) pgrp = std::atol(field.c_str());
      if (i == 22) rss = std::atol(field.c_str());
    }
    if (pgrp == group) total += rss * page_kib;
  }
  ::closedir(proc);
  return total;
}

// Runs a shell script like measure_command, but the peak is the sum over all the processes the
// script runs at once, sampled every few milliseconds (so a lower bound).
Measurement measure_script_group(const std::string& script) {
  std::fflush(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    apply_core_limit();
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return {false, 0, 0, 0, "fork failed"};
  ::setpgid(pid, pid);
  Measurement m;
  long peak = 0;
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0) return {false, 0, 0, 0, "wait failed"};
    peak = std::max(peak, group_rss_kib(pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  m.wall_seconds = m.wall_min = m.wall_max =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  m.peak_kib = std::max(peak, usage.ru_maxrss);
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!m.ok) m.note = "exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return m;
}

// One shell run over every input: one command after the other, or four at once through xargs.
Measurement measure_peer(const std::vector<Input>& inputs, const std::function<std::string(const Input&)>& command,
                         bool four_at_once) {
  std::string script;
  for (const Input& input : inputs) script += command(input) + (four_at_once ? "\n" : " && ");
  if (!four_at_once) return measure_command({"sh", "-c", script + "true"});
  return measure_script_group("printf '%s' '" + script + "' | xargs -P4 -I{} sh -c '{}'");
}

struct Peer {
  std::string tool;
  std::function<std::string(const Input&, const std::string& extra)> command;  // extra: qpdf's recompression
  bool recompresses;  // also run for the recompressed comparison
};

struct Operation {
  std::string title;
  std::string ours;
  std::string command;                                              // the driver's operation
  std::function<std::vector<std::string>(const Input&)> arguments;  // the driver's arguments for one input
  std::function<std::uint32_t(const Input&)> pages;
  std::vector<Peer> peers;
};

void run(const Context& context) {
  const fs::path base = context.work_dir / "rotate-extract";
  const fs::path out_dir = base / "out";
  const std::vector<Input> inputs = prepare_inputs(context, base / "in", out_dir);
  if (inputs.empty()) return;
  std::uint64_t total_pages = 0;
  for (const Input& input : inputs) total_pages += input.row.pages;
  const std::string batch = std::to_string(file_count) + " files, " + std::to_string(total_pages) + " pages";

  const auto in = [](const Input& input) { return input.row.path.string(); };  // the names hold no blanks
  const auto out = [](const Input& input) { return input.output.string(); };
  const auto ranges = [](const Input& input, const char* list, const char* single) {
    return std::string(has_ranges(input) ? list : single);
  };

  const std::vector<Operation> operations = {
      {"rotate " + batch + " by 90°",
       "vintrelsheaf rotate",
       "rotate",
       [&](const Input& i) { return std::vector{in(i)}; },
       [](const Input& i) { return i.row.pages; },
       {{"qpdf --rotate",
         [&](const Input& i, const std::string& extra) {
           return "qpdf --warning-exit-0 --rotate=+90 " + extra + in(i) + " " + out(i);
         },
         true},
        {"pdftk cat 1-endright",
         [&](const Input& i, const std::string&) { return "pdftk " + in(i) + " cat 1-endright output " + out(i); },
         false}}},
      {"extract \"1-3, 5, 8-\" from " + batch,
       "vintrelsheaf extract",
       "extract",
       [&](const Input& i) {
         return std::vector{in(i), ranges(i, "1-3, 5, 8-", "1")};
       },
       [](const Input& i) { return has_ranges(i) ? 4 + (i.row.pages - 7) : 1u; },
       {{"qpdf --pages",
         [&](const Input& i, const std::string& extra) {
           return "qpdf --warning-exit-0 --empty " + extra + "--pages " + in(i) + " " + ranges(i, "1-3,5,8-z", "1") +
                  " -- " + out(i);
         },
         true},
        {"mutool merge",
         [&](const Input& i, const std::string&) {
           return "mutool merge -o " + out(i) + " " + in(i) + " " + ranges(i, "1-3,5,8-N", "1");
         },
         false},
        {"pdftk cat",
         [&](const Input& i, const std::string&) {
           return "pdftk " + in(i) + " cat " + ranges(i, "1-3 5 8-end", "1") + " output " + out(i);
         },
         false}}},
  };

  const auto clear_outputs = [&] {
    fs::remove_all(out_dir);
    fs::create_directories(out_dir);
  };
  for (const Operation& operation : operations) {
    for (const Compression compression : {Compression::Neutral, Compression::Compress}) {
      const bool kept = compression == Compression::Neutral;
      const std::string label = kept ? "streams kept (Neutral)" : "default options (Compress)";
      auto row_of = [&](const std::string& tool, const Measurement& m) {
        return Row{tool, m, m.ok ? checked_outputs(inputs, operation.pages) : "", m.ok ? output_bytes(inputs) : 0};
      };
      std::vector<Row> scaling;
      for (const std::uint64_t workers : {1, 2, 4}) {
        std::vector<std::string> arguments{"--workers",       std::to_string(workers),
                                           "--compression",   kept ? "neutral" : "compress",
                                           operation.command, out_dir.string()};
        for (const Input& input : inputs) {
          for (std::string& argument : operation.arguments(input)) arguments.push_back(std::move(argument));
        }
        const Measurement m = median_of(
            context.repeats, [&] { return measure_ours(arguments); }, clear_outputs);
        scaling.push_back(
            row_of(operation.ours + ", " + std::to_string(workers) + " worker" + (workers > 1 ? "s" : ""), m));
      }
      std::vector<Row> against{scaling.back(), scaling.front()};
      // qpdf's counterpart of Compress: Flate streams decoded and compressed again at level 9.
      const std::string extra = kept ? "" : "--recompress-flate --compression-level=9 ";
      for (const Peer& peer : operation.peers) {
        if (!kept && !peer.recompresses) continue;
        const std::string name = peer.tool.substr(0, peer.tool.find(' '));
        if (!tool_available(name)) continue;
        // pdftk starts a Java machine for every file, seconds a batch: it is measured once.
        const bool slow = name == "pdftk";
        for (const bool four : {false, true}) {
          const auto measure = [&] {
            return measure_peer(
                inputs, [&](const Input& i) { return peer.command(i, extra); }, four);
          };
          const Measurement m =
              slow ? (clear_outputs(), measure()) : median_of(context.repeats, measure, clear_outputs);
          against.push_back(row_of(
              peer.tool + (four ? ", 4 at once (summed)" : ", one after another") + (slow ? " (one run)" : ""), m));
        }
      }
      // qpdf writing object streams, once: the size of the outputs packed as they can be.
      const Peer& qpdf = operation.peers.front();
      if (tool_available("qpdf")) {
        clear_outputs();
        const Measurement m = measure_peer(
            inputs, [&](const Input& i) { return qpdf.command(i, extra + "--object-streams=generate "); }, false);
        against.push_back(row_of("qpdf object streams, one by one (one run)", m));
      }
      print_block(operation.title + ", " + label + ": workers (time x = speed-up over 1 worker)", scaling);
      // Four workers need four processors: the goal is set on all of them.
      if (cores_label().rfind("all", 0) == 0) {
        const double speed_up = time_ratio(scaling.front(), scaling.back());
        record_goal_here(operation.title + ", " + label + ": 4 workers' speed-up over 1", speed_up, 2.5, true);
      }
      print_block(operation.title + ", " + label + ": against peers (ratios: our 4 workers / peer)", against);
    }
  }
}

const Registration registration{"rotate-extract", run};

}  // namespace
}  // namespace bench
