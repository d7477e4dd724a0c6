// The program's window under a virtual X server: the time from the process start to its first
// painted frame, and what the open window costs while nobody uses it (CPU time and wake-ups of
// all its threads over 10 s). Each run is a fresh process in a fresh folder with no settings
// file; the median of the runs, pinned to 2 cores (taskset -c 0,1) and on all of them.

#include "desktop/process.hpp"
#include "desktop/x_display.hpp"
#include "report.hpp"
#include "sections.hpp"

// Xlib's macros (None, Status...) clash with the toolkit's names: its headers come last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int runs = 5;
constexpr auto idle_span = std::chrono::seconds(10);
constexpr auto settle = std::chrono::seconds(1);

struct ProcessUse {
  double cpu_ms = 0;
  unsigned long long switches = 0;  // voluntary and involuntary context switches, all threads
};

ProcessUse process_use(pid_t pid) {
  ProcessUse use;
  const long ticks = ::sysconf(_SC_CLK_TCK);
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // utime and stime are the 14th and 15th fields; the name in parentheses may hold blanks.
  const auto close = text.rfind(')');
  if (close != std::string::npos) {
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;
    unsigned long long utime = 0, stime = 0;
    fields >> utime >> stime;
    use.cpu_ms = 1000.0 * double(utime + stime) / double(ticks);
  }
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      for (const char* key : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"})
        if (line.rfind(key, 0) == 0) use.switches += std::stoull(line.substr(std::string(key).size()));
    }
  }
  return use;
}

struct RunFigures {
  double first_frame_ms = -1;
  double idle_cpu_ms = -1;
  double idle_wakeups = -1;
};

// Whether the pixel at the window's left edge shows the sidebar's background: then the frame
// the window shows is the program's own.
bool shows_sidebar(::Display* d, Window w) {
  XImage* image = XGetImage(d, w, 3, 300, 1, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  const unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return (p & 0xFFFFFF) == 0xF3F3F3;
}

RunFigures one_run(const desktop::XServer& server, const fs::path& program, const fs::path& folder, bool two_cores) {
  RunFigures figures;
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path copy = folder / program.filename();
  std::error_code error;
  fs::create_hard_link(program, copy, error);
  if (error) fs::copy_file(program, copy);

  ::Display* d = XOpenDisplay(server.display().c_str());
  if (!d) return figures;
  int damage_event = 0, damage_error = 0;
  if (!XDamageQueryExtension(d, &damage_event, &damage_error)) {
    XCloseDisplay(d);
    return figures;
  }
  const Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, False);

  std::vector<std::string> argv{copy.string()};
  if (two_cores) argv.insert(argv.begin(), {"taskset", "-c", "0,1"});
  const auto start = Clock::now();
  desktop::Process process =
      desktop::Process::start(argv, {{"DISPLAY", server.display()}, {"QT_QPA_PLATFORM", "xcb"}}, folder);
  // Every top-level window the program makes is watched for damage from its creation on; the
  // first damage after which the window shows the sidebar is the first painted frame.
  std::vector<Window> watched;
  const auto deadline = start + std::chrono::seconds(30);
  while (figures.first_frame_ms < 0 && Clock::now() < deadline) {
    while (XPending(d)) {
      XEvent event;
      XNextEvent(d, &event);
      if (event.type == CreateNotify) {
        XDamageCreate(d, event.xcreatewindow.window, XDamageReportNonEmpty);
        watched.push_back(event.xcreatewindow.window);
      } else if (event.type == damage_event + XDamageNotify) {
        const auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&event);
        XDamageSubtract(d, damage->damage, None, None);
        if (shows_sidebar(d, damage->drawable))
          figures.first_frame_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      }
    }
    if (figures.first_frame_ms >= 0) break;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    ::poll(&p, 1, 5);
  }
  XCloseDisplay(d);
  if (figures.first_frame_ms < 0) return figures;

  // With taskset in front, the program is taskset's child of the same process id (exec).
  std::this_thread::sleep_for(settle);
  const ProcessUse before = process_use(process.pid());
  std::this_thread::sleep_for(idle_span);
  const ProcessUse after = process_use(process.pid());
  figures.idle_cpu_ms = after.cpu_ms - before.cpu_ms;
  figures.idle_wakeups = double(after.switches - before.switches);
  process.stop();
  return figures;
}

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void window_section(const Context& context) {
  std::printf("\n## Window: start to first painted frame, and 10 s idle (median of %d runs)\n", runs);
  desktop::XServer server;
  if (!server.started()) {
    std::printf("skipped: %s\n", server.why_not().c_str());
    return;
  }
  std::printf("%-10s %16s %14s %16s\n", "cores", "first frame ms", "idle CPU ms", "idle wake-ups");
  for (bool two_cores : {true, false}) {
    if (two_cores && !desktop::on_path("taskset")) continue;
    std::vector<double> frames, cpu, wakeups;
    for (int i = 0; i < runs; ++i) {
      const RunFigures f = one_run(server, VINTRELSHEAF_PROGRAM, context.work_dir / "window", two_cores);
      if (f.first_frame_ms < 0) {
        std::printf("run %d: no frame appeared\n", i + 1);
        continue;
      }
      frames.push_back(f.first_frame_ms);
      cpu.push_back(f.idle_cpu_ms);
      wakeups.push_back(f.idle_wakeups);
    }
    std::printf("%-10s %16.1f %14.1f %16.0f\n", two_cores ? "0,1" : "all", median(frames), median(cpu),
                median(wakeups));
    if (two_cores) record_goal("first frame ms, 2 cores", median(frames), 300);
  }
}

const Registration registration("window", window_section, Cores::OwnSettings);

}  // namespace
}  // namespace bench
