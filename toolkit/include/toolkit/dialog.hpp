// Native dialogs as futures: open one file, open several, pick a folder, save a file, and a
// yes/no question. Each future opens its dialog when the task that performs it starts and
// resolves, on the executor, once the user has answered; the window keeps running meanwhile
// (no nested event loop). A cancelled or closed dialog, or one that cannot be shown, answers
// with nothing: no path, an empty list, or No. The dialogs get no start folder, no proposed
// file name and no parent window. A name chosen in a save dialog with a filter gets the filter's
// first extension when it has none ("merged" becomes "merged.pdf"). Several files come in the order
// the dialog lists them, by file name (the native dialog tells no order of choosing).
//
// The dialogs are shown by the current dialog service: the window's native one while an
// application runs, a test double (test_dialogs.hpp) in tests.
#pragma once

#include "toolkit/future.hpp"
#include "toolkit/unique_function.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace toolkit::dialog {

// One named filter: the display name and the extensions it shows, without the dot.
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

struct FileDialog {
  std::string title;
  std::optional<FileFilter> filter;
};

// A yes/no question at the information level.
struct Question {
  std::string title;
  std::string description;
};

enum class Kind : std::uint8_t { OpenFile, OpenFiles, PickFolder, SaveFile, YesNo };

// What a service is asked to show.
struct Request {
  Kind kind = Kind::OpenFile;
  std::string title;
  std::optional<FileFilter> filter;  // file dialogs only
  std::string description;           // the question only
};

// What a dialog answered: the chosen paths (none when cancelled), or whether Yes was chosen.
struct Answer {
  std::vector<std::filesystem::path> paths;
  bool yes = false;
};

class Service {
 public:
  virtual ~Service() = default;
  // Shows the dialog without waiting for it; `answer` is called once, on any thread.
  virtual void show(Request request, UniqueFunction<void(Answer)> answer) = 0;
};

// The service dialogs go to from now on (nullptr: every dialog answers with nothing at once).
// Returns the previous one.
Service* set_service(Service* service);

Future<std::optional<std::filesystem::path>> open_file(FileDialog dialog);
Future<std::vector<std::filesystem::path>> open_files(FileDialog dialog);
Future<std::optional<std::filesystem::path>> pick_folder(std::string title);
Future<std::optional<std::filesystem::path>> save_file(FileDialog dialog);
// `path` with the filter's first extension added when its name has no extension; as it is
// without a filter.
std::filesystem::path with_default_extension(std::filesystem::path path, const std::optional<FileFilter>& filter);
Future<bool> ask_yes_no(Question question);

}  // namespace toolkit::dialog
