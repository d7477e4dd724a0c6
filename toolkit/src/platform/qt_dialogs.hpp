// Native dialogs through Qt: QFileDialog (the platform's own dialog where the desktop provides
// one) and QMessageBox, opened with open() and answered through their finished signal, so no
// nested event loop runs. Requests may come from any thread; the dialogs open on the GUI thread,
// each in the look (theme and language) that the source given to follow() tells at that moment.
#pragma once

#include "platform/qt_dialog_look.hpp"
#include "toolkit/dialog.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace toolkit::platform {

// The files of a several-files dialog in the order the dialog lists them, by file name (numbers
// by their value, letter case aside), then by the whole path. The dialog's own answer follows
// neither the order of the clicks nor the order the names were typed in: it comes from its view's
// selection, which the file list's loading reorders from one opening to the next.
void sort_by_file_name(std::vector<std::string>& paths);

class QtDialogs final : public dialog::Service {
 public:
  using LookSource = std::function<DialogLook()>;

  QtDialogs();
  ~QtDialogs() override;
  QtDialogs(const QtDialogs&) = delete;
  QtDialogs& operator=(const QtDialogs&) = delete;

  void show(dialog::Request request, UniqueFunction<void(dialog::Answer)> answer) override;
  // Where the look of each dialog comes from (GUI thread); without one, Qt's defaults.
  void follow(LookSource look);

 private:
  // Shared with the dialogs still waiting to open, which outlive nothing they borrow this way.
  std::shared_ptr<LookSource> look_;
};

}  // namespace toolkit::platform
