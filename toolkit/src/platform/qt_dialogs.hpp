// Native dialogs through Qt: QFileDialog (the platform's own dialog where the desktop provides
// one) and QMessageBox, opened with open() and answered through their finished signal, so no
// nested event loop runs. Requests may come from any thread; the dialogs open on the GUI thread.
#pragma once

#include "toolkit/dialog.hpp"

namespace toolkit::platform {

class QtDialogs final : public dialog::Service {
 public:
  void show(dialog::Request request, UniqueFunction<void(dialog::Answer)> answer) override;
};

}  // namespace toolkit::platform
