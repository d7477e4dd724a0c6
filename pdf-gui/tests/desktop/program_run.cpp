/*
 * Starts a program in a folder of its own on a test display, then drives and observes it from
 * outside. ProgramRun launches it through Process, finds its window through Display, and from then
 * on sends input to that window id and reads pixels back from the screen. start() has to succeed
 * before the input and frame methods have a window to work on. Waiting is done by polling a
 * condition until a limit passes. SaveHold works beside this through marker files in a folder
 * shared with the preloaded library.
 */
#include "desktop/program_run.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

namespace desktop {

namespace fs = std::filesystem;

namespace {
int channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

// The tolerance holds for each channel by itself: with 2, 0xF1F3F3 matches 0xF3F3F3, but 0xF0F3F3
// does not, as its red is 3 away.
bool close_to(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {16, 8, 0})
    if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance) return false;
  return true;
}
}  // namespace

fs::path artefacts_folder() {
#ifdef VINTRELSHEAF_ARTEFACTS_DIR
  const fs::path folder = VINTRELSHEAF_ARTEFACTS_DIR;
#else
  // Relative, so it lands in the working directory of the test process.
  const fs::path folder = "test-artefacts";
#endif
  fs::create_directories(folder);
  return folder;
}

std::uint32_t rgb_at(const toolkit::Pixels& pixels, toolkit::Point p) {
  // A negative coordinate wraps to a huge unsigned value, so the one upper bound check below
  // catches both sides: -1 becomes 0xFFFFFFFF. The value returned for a point outside has its top
  // byte set, which a real pixel's 0x00RRGGBB never has.
  const auto x = static_cast<std::uint32_t>(std::lround(p.x));
  const auto y = static_cast<std::uint32_t>(std::lround(p.y));
  if (x >= pixels.width || y >= pixels.height) return 0xFFFFFFFFu;
  const std::uint8_t* px = &pixels.rgba[(std::size_t(y) * pixels.width + x) * 4];
  return (std::uint32_t(px[0]) << 16) | (std::uint32_t(px[1]) << 8) | px[2];
}

// The folder is emptied first so that settings and logs of an earlier run with the same name do
// not carry over. If the hard link fails, as it does across file systems, the program is copied
// instead.
ProgramRun::ProgramRun(const XServer& server, const fs::path& program, const fs::path& root, const std::string& name,
                       const std::optional<std::string>& settings_ini, WindowLook look)
    : display_(server.display()), folder_(root / name), look_(std::move(look)) {
  std::error_code error;
  fs::remove_all(folder_, error);
  fs::create_directories(folder_);
  executable_ = folder_ / program.filename();
  // /proc/self/exe names the file itself, so a hard link (or a copy) puts the program here.
  fs::create_hard_link(program, executable_, error);
  if (error) fs::copy_file(program, executable_, fs::copy_options::overwrite_existing);
  // The temporary stream closes at the end of this statement, so the settings are written out
  // before start() can launch the program.
  if (settings_ini) std::ofstream(settings_file(), std::ios::binary) << *settings_ini;
}

ProgramRun::~ProgramRun() { process_.stop(); }

// Can be read while the program still runs; a log that does not exist yet gives an empty string.
std::string ProgramRun::log() const {
  std::ifstream in(folder_ / "program.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The limit applies to the window and to the first frame separately, so a call may take about
// twice as long. On failure the process is left as it is, and the destructor ends it.
bool ProgramRun::start(std::chrono::milliseconds limit) {
  if (!display_.connected()) {
    failure_ = "cannot connect to " + display_.name();
    return false;
  }
  // Taken before the launch, so that a window with the same title from another run is not mistaken
  // for the new one.
  const std::vector<WindowId> before = display_.windows_titled(look_.title);
  std::vector<std::pair<std::string, std::string>> environment = {{"DISPLAY", display_.name()},
                                                                  {"QT_QPA_PLATFORM", "xcb"}};
  environment.insert(environment.end(), environment_.begin(), environment_.end());
  process_ = Process::start({executable_.string()}, environment, folder_, folder_ / "program.log");
  if (!process_.started()) {
    failure_ = "the program did not start";
    return false;
  }
  const auto found = display_.wait_for_window(look_.title, limit, before);
  if (!found) {
    failure_ = "no window appeared; the program said: " + log();
    return false;
  }
  window_ = *found;
  // A window can be viewable before anything is drawn in it, so a test that acted now might
  // compare an empty frame. A capture that fails counts as not painted yet and is tried again.
  const bool painted = wait_until(
      [&] {
        const auto pixel =
            display_.capture(window_, static_cast<int>(look_.probe.x), static_cast<int>(look_.probe.y), 1, 1);
        if (!pixel) return false;
        const std::uint32_t seen = rgb_at(*pixel, {0, 0});
        for (std::uint32_t colour : look_.painted)
          if (close_to(seen, colour, 2)) return true;
        return false;
      },
      limit);
  if (!painted) {
    failure_ = "the window shows no frame; the program said: " + log();
    return false;
  }
  return true;
}

std::optional<toolkit::Pixels> ProgramRun::frame(const std::string& name) const {
  auto pixels = display_.capture(window_);
  // The result of saving is not checked: the picture is an extra, and the caller gets the pixels
  // either way.
  if (pixels && !name.empty()) pixels->save_png((artefacts_folder() / (name + ".png")).string());
  return pixels;
}

bool ProgramRun::wait_for_pixel(toolkit::Point p, std::uint32_t rgb, int tolerance,
                                std::chrono::milliseconds limit) const {
  const int x = static_cast<int>(std::lround(p.x));
  const int y = static_cast<int>(std::lround(p.y));
  return wait_until(
      [&] {
        // Only the one pixel is fetched, so it sits at 0,0 of the captured image whatever `p` was.
        const auto pixel = display_.capture(window_, x, y, 1, 1);
        return pixel && close_to(rgb_at(*pixel, {0, 0}), rgb, tolerance);
      },
      limit);
}

bool ProgramRun::wait_for_change(const toolkit::Pixels& before, std::chrono::milliseconds limit) const {
  return wait_until(
      [&] {
        // Taken without a name, so that polling leaves no pictures behind. A failed capture does
        // not count as a change, but a new window size does, and it is compared before the bytes.
        const auto pixels = frame();
        return pixels &&
               (pixels->width != before.width || pixels->height != before.height || pixels->rgba != before.rgba);
      },
      limit);
}

// When focusing fails nothing is sent, here and in key and type, so the input cannot land in
// another window.
bool ProgramRun::click(toolkit::Point p) { return display_.focus(window_) && display_.click(window_, p.x, p.y); }

bool ProgramRun::key(const std::string& combination) { return display_.focus(window_) && display_.key(combination); }

bool ProgramRun::type(const std::string& text) { return display_.focus(window_) && display_.type(text); }

// Returns as soon as the request is sent. The program may still ask a question or save, so
// wait_exit tells when it has ended.
bool ProgramRun::close_button() { return display_.request_close(window_); }

std::optional<WindowId> ProgramRun::wait_for_dialog(const std::string& title, std::chrono::milliseconds limit) {
  return display_.wait_for_window(title, limit);
}

// Also true when no such dialog was ever open, so the answer methods first wait for it to appear.
bool ProgramRun::dialog_gone(const std::string& title, std::chrono::milliseconds limit) const {
  return wait_until([&] { return display_.windows_titled(title).empty(); }, limit);
}

bool ProgramRun::answer_file_dialog(const std::string& title, const std::vector<fs::path>& paths) {
  if (paths.empty()) return false;
  const auto dialog = wait_for_dialog(title);
  if (!dialog || !display_.focus(*dialog)) return false;
  // The file-name field has the focus when the dialog opens.
  if (paths.size() == 1) {
    if (!display_.type(paths[0].string()) || !display_.key("Return")) return false;
    return dialog_gone(title);
  }
  // For /a/x.pdf and /a/y.pdf this types /a and Return, then "x.pdf" "y.pdf" in quotes and Return.
  // Only the first path's folder is used, so the files must all lie in it.
  if (!display_.type(paths[0].parent_path().string()) || !display_.key("Return")) return false;
  std::string names;
  for (const fs::path& p : paths) names += "\"" + p.filename().string() + "\" ";
  if (!display_.type(names) || !display_.key("Return")) return false;
  return dialog_gone(title);
}

// Waiting for the dialog to go keeps the next input from reaching the question instead of the main
// window.
bool ProgramRun::answer_question(const std::string& title, bool yes) {
  const auto dialog = wait_for_dialog(title);
  if (!dialog || !display_.focus(*dialog)) return false;
  // Yes is the question's default button; Escape answers No.
  if (!display_.key(yes ? "Return" : "Escape")) return false;
  return dialog_gone(title);
}

std::optional<int> ProgramRun::wait_exit(std::chrono::milliseconds limit) { return process_.wait_exit(limit); }

bool ProgramRun::running() { return process_.running(); }

std::vector<std::pair<std::string, std::string>> SaveHold::environment(const fs::path& folder) {
  // By its bare name, found through the library path: LD_PRELOAD cannot hold a path with spaces,
  // and the build folder may have them.
  const fs::path library = VINTRELSHEAF_SAVE_HOLD_LIBRARY;
  std::string search = library.parent_path().string();
  // The inherited search path is added behind, because the entry returned here replaces the
  // inherited variable in the child. An empty value is left out, as an empty element would mean
  // the current directory to the loader.
  if (const char* inherited = std::getenv("LD_LIBRARY_PATH"); inherited && *inherited)
    search += std::string(":") + inherited;
  return {{"LD_PRELOAD", library.filename().string()},
          {"LD_LIBRARY_PATH", search},
          {"VINTRELSHEAF_HOLD_SAVES_IN", folder.string()}};
}

// The file "hold" must exist before the program reaches its save, since the preloaded library lets
// a save pass when it finds none.
SaveHold::SaveHold(fs::path folder) : folder_(std::move(folder)) {
  fs::create_directories(folder_);
  std::ofstream(folder_ / "hold").flush();
}

bool SaveHold::wait_for_held(std::chrono::milliseconds limit) const {
  return wait_until([&] { return fs::exists(folder_ / "held"); }, limit);
}

// Removing the file is the whole signal: the waiting save looks for it repeatedly. Errors are not
// thrown, as the destructor calls this too, often after the test has already done so.
void SaveHold::release() {
  std::error_code error;
  fs::remove(folder_ / "hold", error);
}

// The first look can never be steady, because `last` starts at a size no file has. Sizes seen as
// 0, 4096, 4096 give true at the third look. This shows that writing has paused, not that the
// writer has closed the file.
bool wait_for_file(const fs::path& path, std::chrono::milliseconds limit) {
  std::uintmax_t last = static_cast<std::uintmax_t>(-1);
  return wait_until(
      [&] {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(path, error);
        if (error) return false;
        const bool steady = size == last;
        last = size;
        if (!steady) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return steady;
      },
      limit);
}

}  // namespace desktop
