// Notices when a window is destroyed from outside the program: on X11 another client (a window
// manager, a tool such as xdotool) may destroy any window, and Qt goes on as if it were still
// there. The watch reads the X server's DestroyNotify for the window and tells once.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QWindow>

#include <functional>

namespace toolkit::platform {

class DestroyWatch final : public QAbstractNativeEventFilter {
 public:
  // Watches `window` while the watch lives; `destroyed` is called on the GUI thread, once.
  DestroyWatch(QWindow& window, std::function<void()> destroyed);
  ~DestroyWatch() override;
  DestroyWatch(const DestroyWatch&) = delete;
  DestroyWatch& operator=(const DestroyWatch&) = delete;

  // The program itself lets the window go from now on: nothing more is told.
  void stop() { destroyed_ = nullptr; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  QWindow* window_;
  std::function<void()> destroyed_;
};

}  // namespace toolkit::platform
