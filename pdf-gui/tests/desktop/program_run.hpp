#pragma once
// One run of the built program on a virtual X server, as a person would use it: the program in a
// fresh folder of its own (the settings file lives beside the executable, so each run starts
// from the settings.ini it is given, or none), its window found by its title, its frames read
// from the screen, and the real Qt dialogs it opens answered by typing.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/process.hpp"
#include "desktop/x_display.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit/headless.hpp"

namespace desktop {

inline constexpr const char* window_title = "Vintrelsheaf";

// How a program's window is known: its title, and a pixel that shows one of the given colours
// (0xRRGGBB) once its first frame is painted.
struct WindowLook {
  std::string title = window_title;
  toolkit::Point probe{3, 300};                            // the sidebar's left edge
  std::vector<std::uint32_t> painted{0xF3F3F3, 0x252526};  // its light and dark background
};

class ProgramRun {
 public:
  // Prepares `root`/`name` (emptied first) with a link to (or a copy of) `program`, and writes
  // `settings_ini` beside it when given.
  ProgramRun(const XServer& server, const std::filesystem::path& program, const std::filesystem::path& root,
             const std::string& name, const std::optional<std::string>& settings_ini = std::nullopt,
             WindowLook look = {});
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Variables added to the program's environment when it starts.
  void add_environment(const std::vector<std::pair<std::string, std::string>>& variables) {
    environment_.insert(environment_.end(), variables.begin(), variables.end());
  }

  // Starts the program and waits for its window and its first painted frame (by default the
  // sidebar's background at the window's left edge). False, with the reason in `failure()`,
  // otherwise.
  bool start(std::chrono::milliseconds limit = std::chrono::seconds(60));
  const std::string& failure() const { return failure_; }

  Display& display() { return display_; }
  WindowId window() const { return window_; }
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path settings_file() const { return folder_ / "settings.ini"; }
  // What the program wrote to its standard output and error.
  std::string log() const;

  // The window's pixels now; kept as `artefacts`/<name>.png when a name is given.
  std::optional<toolkit::Pixels> frame(const std::string& name = {}) const;
  // Waits until the pixel at window coordinates `p` is within `tolerance` (per channel, 0-255) of
  // `colour` (8-bit RGB).
  bool wait_for_pixel(toolkit::Point p, std::uint32_t rgb, int tolerance = 6,
                      std::chrono::milliseconds limit = std::chrono::seconds(60)) const;
  // Waits until the window's pixels differ from `before` anywhere.
  bool wait_for_change(const toolkit::Pixels& before,
                       std::chrono::milliseconds limit = std::chrono::seconds(60)) const;

  // Real input on the program's window (it is focused first).
  bool click(toolkit::Point p);
  bool key(const std::string& combination);
  bool type(const std::string& text);
  bool resize(int width, int height) { return display_.resize(window_, width, height); }
  // The window's close button, as a window manager reports it.
  bool close_button();

  // A dialog window titled `title` that the program opened (a file dialog or a question).
  std::optional<WindowId> wait_for_dialog(const std::string& title,
                                          std::chrono::milliseconds limit = std::chrono::seconds(60));
  // Answers the file dialog titled `title` by typing: one path, or several files of one folder
  // (the folder is opened first, then the names are typed quoted). Waits until it is gone.
  bool answer_file_dialog(const std::string& title, const std::vector<std::filesystem::path>& paths);
  // Presses Yes (Return) or No (Escape) in the question titled `title`; waits until it is gone.
  bool answer_question(const std::string& title, bool yes);
  bool dialog_gone(const std::string& title, std::chrono::milliseconds limit = std::chrono::seconds(60)) const;

  // Waits for the program to end: its exit status.
  std::optional<int> wait_exit(std::chrono::milliseconds limit = std::chrono::seconds(60));
  bool running();

 private:
  Display display_;
  std::filesystem::path folder_;
  std::filesystem::path executable_;
  Process process_;
  WindowLook look_;
  std::vector<std::pair<std::string, std::string>> environment_;
  WindowId window_ = 0;
  std::string failure_;
};

// For a test that needs a run still going while it acts, however fast the machine: a program
// started with `environment(folder)` holds each save into `folder` just before the save creates
// its temporary file, while a SaveHold on that folder is closed. A library preloaded into the
// program does the holding; the program itself is not changed.
class SaveHold {
 public:
  // What the program's environment needs for its saves into `folder` to be held.
  static std::vector<std::pair<std::string, std::string>> environment(const std::filesystem::path& folder);

  // Makes `folder` and closes the hold.
  explicit SaveHold(std::filesystem::path folder);
  ~SaveHold() { release(); }
  SaveHold(const SaveHold&) = delete;
  SaveHold& operator=(const SaveHold&) = delete;

  // Waits until a save is held: its run has done everything before writing its output.
  bool wait_for_held(std::chrono::milliseconds limit = std::chrono::seconds(60)) const;
  // Opens the hold: held saves go on, and later ones are not held.
  void release();

 private:
  std::filesystem::path folder_;
};

// Waits until `path` exists and its size stays the same over two looks, 100 ms apart.
bool wait_for_file(const std::filesystem::path& path, std::chrono::milliseconds limit = std::chrono::seconds(60));

// The folder where test pictures are kept.
std::filesystem::path artefacts_folder();

// The colour at window coordinates `p` as 0xRRGGBB.
std::uint32_t rgb_at(const toolkit::Pixels& pixels, toolkit::Point p);

}  // namespace desktop
