/*
 * Listens to the application's native X events and calls the callback when the watched window's
 * DestroyNotify arrives. The event itself always goes on to Qt.
 */
#include "platform/qt_destroy_watch.hpp"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

namespace toolkit::platform {

DestroyWatch::DestroyWatch(QWindow& window, std::function<void()> destroyed)
    : window_(&window), destroyed_(std::move(destroyed)) {
  // Wayland's compositors cannot take a client's window away; they ask it to close instead.
  if (QGuiApplication::platformName() == QStringLiteral("xcb"))
    QCoreApplication::instance()->installNativeEventFilter(this);
}

DestroyWatch::~DestroyWatch() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool DestroyWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  // The handle is checked before winId() below, which would create a native window where there is
  // none.
  if (!destroyed_ || type != "xcb_generic_event_t" || !window_->handle()) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit only marks events sent by another client, so it is masked off.
  if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
  const auto* destroy = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
  if (destroy->window != xcb_window_t(window_->winId())) return false;
  // The callback is moved out first, so a nested event cannot call it again; no member is touched
  // after it runs.
  auto tell = std::move(destroyed_);
  destroyed_ = nullptr;
  tell();
  return false;
}

}  // namespace toolkit::platform
