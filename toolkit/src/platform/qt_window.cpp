/*
 * Turns Qt's window events into toolkit events, passes them to the program in batches and paints
 * what it draws. Input handlers append to a pending list and post a pump, which later delivers the
 * batch, lets the program do its work and asks Qt for a paint if one is wanted. A paint draws into
 * an off-screen frame, copies it to the window and then brings the input method and cursor shape
 * up to date. Cursor, modifiers and scale are remembered so that only changes are reported. Once
 * finished_ is set, pumps and paints return at once.
 */
#include "platform/qt_window.hpp"

#include "platform/qt_input.hpp"
#include "platform/qt_paths.hpp"
#include "platform/qt_renderer.hpp"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTouchEvent>
#include <QUrl>

#include <cmath>

namespace toolkit::platform {

namespace {
// Rounded up so that the window is never smaller than asked: 300.2 becomes 301.
QSize logical_size(Size s) { return QSize(int(std::ceil(s.width)), int(std::ceil(s.height))); }

Qt::CursorShape shape_of(MouseInteraction interaction) {
  switch (interaction) {
    case MouseInteraction::Pointer: return Qt::PointingHandCursor;
    case MouseInteraction::Text: return Qt::IBeamCursor;
    case MouseInteraction::ResizingHorizontally: return Qt::SizeHorCursor;
    case MouseInteraction::None: break;
  }
  return Qt::ArrowCursor;
}

// Compares just what the window tells Qt about a request: whether there is one, its secure flag
// and its caret. Two absent requests are equal.
bool same_request(const std::optional<InputMethodRequest>& a, const std::optional<InputMethodRequest>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->secure == b->secure && a->caret.x == b->caret.x && a->caret.y == b->caret.y &&
         a->caret.width == b->caret.width && a->caret.height == b->caret.height;
}

// The inner QImage only points at the icon's bytes; copy() gives the result its own memory, so it
// may outlive the icon.
QImage icon_image(const Icon& icon) {
  return QImage(icon.rgba().data(), int(icon.width()), int(icon.height()), int(icon.width()) * 4,
                QImage::Format_RGBA8888)
      .copy();
}

// The icon at its own size and, smoothly scaled down, at the sizes desktops show in title bars,
// task bars and switchers: some of them (and xprop) take only a size they can show as it is, and
// show nothing for a lone large icon.
QIcon icon_in_all_sizes(const Icon& icon) {
  // Scaling premultiplied pixels keeps the colour of fully transparent ones from bleeding into the
  // edges.
  const QImage image = icon_image(icon).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QIcon out;
  // A size is made if it is smaller than either side of the icon. A 100 by 40 icon gets 16 to 64,
  // with its proportions kept, and then its own size, but neither 128 nor 256.
  for (int side : {16, 24, 32, 48, 64, 128, 256})
    if (side < image.width() || side < image.height())
      out.addPixmap(QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  out.addPixmap(QPixmap::fromImage(image));
  return out;
}

// The local files a drag carries, one path each, as the file dialogs give them.
std::vector<std::string> dragged_paths(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  return local_paths(data->urls());
}
}  // namespace

std::optional<std::string> QtClipboard::read() const {
  const QString text = QGuiApplication::clipboard()->text();
  // An empty clipboard and one that holds no text look the same here, and both count as nothing to
  // read.
  if (text.isEmpty()) return std::nullopt;
  return text.toStdString();
}

void QtClipboard::write(std::string text) { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); }

QtWindow::QtWindow(ProgramDriver& program, QtEngine& engine, const Settings& settings)
    : program_(&program), engine_(&engine), antialiasing_(settings.antialiasing) {
  const WindowSettings& w = settings.window;
  setTitle(QString::fromStdString(w.title));
  resize(logical_size(w.size));
  if (w.min_size) setMinimumSize(logical_size(*w.min_size));
  if (w.icon) {
    // The scaled sizes take a while to make: they follow the first frame.
    setIcon(QIcon(QPixmap::fromImage(icon_image(*w.icon))));
    icon_ = w.icon;
  }
  // Wayland places windows itself; elsewhere the window is put in the middle of its screen.
  if (w.position == WindowPosition::Centered && !QGuiApplication::platformName().startsWith("wayland")) {
    if (QScreen* s = screen()) {
      // The available geometry leaves out panels and docks, so the window is centred in the space
      // that is really free.
      const QRect room = s->availableGeometry();
      setPosition(room.center() - QPoint(width() / 2, height() / 2));
    }
  }
  scale_ = float(devicePixelRatio());
  // The program learns its size and scale before the first event or paint can reach it.
  program_->resize({float(width()), float(height())}, scale_);
  // Called from any thread while the program lives; the queued call runs on the GUI thread
  // and is dropped by Qt if the window is gone by then.
  destroy_watch_ = std::make_unique<DestroyWatch>(*this, [this] {
    // Set at once, ahead of the queued event, so that no paint goes on while the program has yet
    // to hear of the loss.
    gone_ = true;
    queue(window::Event{window::Destroyed{}});
  });
  // Posts a pump without touching pump_scheduled_, a plain member that belongs to the GUI thread.
  // Such a pump may find no events, but it still calls process().
  program_->set_waker([this] {
    QMetaObject::invokeMethod(
        this, [this] { pump(); }, Qt::QueuedConnection);
  });
}

// Runs even when finish() has already shut the program down, so shut_down() must bear being called
// again.
QtWindow::~QtWindow() { program_->shut_down(); }

bool QtWindow::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::Close:
      // The window's own close() in finish() comes back through here, and must then go on to Qt's
      // handling instead of becoming another request.
      if (finished_) break;
      // The application decides: the request is an event for its subscription.
      e->ignore();
      queue(window::Event{window::CloseRequested{}});
      return true;
    case QEvent::FocusIn: queue(window::Event{window::Focused{}}); break;
    case QEvent::FocusOut: queue(window::Event{window::Unfocused{}}); break;
    case QEvent::InputMethodQuery: {
      auto* query = static_cast<QInputMethodQueryEvent*>(e);
      const bool secure = input_method_ && input_method_->secure;
      // A secure field reports the input method as disabled, so a password is not composed through
      // it; the hints below still mark the text as hidden and sensitive.
      if (query->queries() & Qt::ImEnabled) query->setValue(Qt::ImEnabled, input_method_.has_value() && !secure);
      if ((query->queries() & Qt::ImCursorRectangle) && input_method_) {
        const Rectangle& c = input_method_->caret;
        query->setValue(Qt::ImCursorRectangle, QRectF(c.x, c.y, c.width, c.height));
      }
      if (query->queries() & Qt::ImHints)
        query->setValue(Qt::ImHints, int(secure ? Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                                                : Qt::ImhNone));
      query->accept();
      return true;
    }
    case QEvent::InputMethod: {
      auto* im = static_cast<QInputMethodEvent*>(e);
      // One Qt event can both commit text and start a new composition, so the commit is queued
      // first.
      if (!im->commitString().isEmpty())
        queue(input_method::Event{input_method::Commit{im->commitString().toStdString()}});
      const QString preedit = im->preeditString();
      // An empty preedit is passed on once, to clear what the program shows. Composing "k" and
      // then committing gives Preedit "k", Commit, and an empty Preedit; a later plain commit
      // gives just a Commit.
      if (!preedit.isEmpty() || preediting_) {
        queue(input_method::Event{input_method::Preedit{preedit.toStdString(), std::nullopt}});
        preediting_ = !preedit.isEmpty();
      }
      e->accept();
      return true;
    }
    default:
      // What these two handle does not reach Qt's base class, while focus events above go on to it
      // after being queued.
      if (handle_input(e) || handle_drag(e)) return true;
      break;
  }
  return QRasterWindow::event(e);
}

// Modifiers and position are brought up to date before the event itself is queued, so the program
// sees them in that order. A Ctrl+click at a new place can thus become ModifiersChanged,
// CursorMoved and ButtonPressed.
bool QtWindow::handle_input(QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      sync_modifiers(m->modifiers());
      move_cursor(m->position());
      return true;
    }
    case QEvent::MouseButtonDblClick:
      // Qt sends this after the second press of a double click, which has come already as a
      // press of its own.
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(e);
      sync_modifiers(m->modifiers());
      move_cursor(m->position());
      const mouse::Button button = to_button(m->button());
      if (e->type() == QEvent::MouseButtonRelease) queue(mouse::Event{mouse::ButtonReleased{button}});
      else queue(mouse::Event{mouse::ButtonPressed{button}});
      return true;
    }
    case QEvent::Enter: queue(mouse::Event{mouse::CursorEntered{}}); return true;
    case QEvent::Leave:
      // Forgetting the position also makes move_cursor report the next one, even if the cursor
      // comes back at the same point.
      cursor_ = Cursor::unavailable();
      queue(mouse::Event{mouse::CursorLeft{}});
      return true;
    case QEvent::Wheel: {
      auto* w = static_cast<QWheelEvent*>(e);
      sync_modifiers(w->modifiers());
      move_cursor(w->position());
      queue(mouse::Event{mouse::WheelScrolled{to_scroll(*w)}});
      return true;
    }
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      sync_modifiers(k->modifiers());
      queue(keyboard::Event{keyboard::KeyPressed{to_key(*k), to_modifiers(k->modifiers()), typed_text(*k)}});
      return true;
    }
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      sync_modifiers(k->modifiers());
      queue(keyboard::Event{keyboard::KeyReleased{to_key(*k), to_modifiers(k->modifiers())}});
      return true;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
      auto* t = static_cast<QTouchEvent*>(e);
      // One Qt event lists several fingers, and each becomes an event of its own under its id. A
      // finger that is resting matches no branch and is left out, whereas a cancel reports all
      // listed fingers as lost.
      for (const QEventPoint& p : t->points()) {
        const std::uint64_t id = std::uint64_t(p.id());
        const Point at{float(p.position().x()), float(p.position().y())};
        if (e->type() == QEvent::TouchCancel) queue(touch::Event{touch::FingerLost{id, at}});
        else if (p.state() == QEventPoint::Pressed) queue(touch::Event{touch::FingerPressed{id, at}});
        else if (p.state() == QEventPoint::Released) queue(touch::Event{touch::FingerLifted{id, at}});
        else if (p.state() == QEventPoint::Updated) queue(touch::Event{touch::FingerMoved{id, at}});
      }
      // Accepting the touch keeps Qt from sending mouse events made up from it, which would count
      // the same tap twice.
      e->accept();
      return true;
    }
    default: return false;
  }
}

bool QtWindow::handle_drag(QEvent* e) {
  switch (e->type()) {
    case QEvent::DragEnter: {
      auto* d = static_cast<QDragEnterEvent*>(e);
      const auto paths = dragged_paths(d->mimeData());
      // A drag without local files is not accepted and causes no hover event.
      if (paths.empty()) return false;
      d->acceptProposedAction();
      for (const std::string& p : paths) queue(window::Event{window::FileHovered{p}});
      return true;
    }
    case QEvent::DragMove: static_cast<QDragMoveEvent*>(e)->acceptProposedAction(); return true;
    case QEvent::DragLeave: queue(window::Event{window::FilesHoveredLeft{}}); return true;
    case QEvent::Drop: {
      auto* d = static_cast<QDropEvent*>(e);
      const auto paths = dragged_paths(d->mimeData());
      d->acceptProposedAction();
      for (const std::string& p : paths) queue(window::Event{window::FileDropped{p}});
      return true;
    }
    default: return false;
  }
}

void QtWindow::resizeEvent(QResizeEvent* e) {
  QRasterWindow::resizeEvent(e);
  const float dpr = float(devicePixelRatio());
  scale_ = dpr;
  const Size size{float(width()), float(height())};
  // The program is resized directly, not through the queue, so a paint that comes before the next
  // pump already has the right layout.
  program_->resize(size, dpr);
  queue(window::Event{window::Resized{size}});
}

void QtWindow::paintEvent(QPaintEvent*) {
  if (finished_ || gone_) return;
  const float dpr = float(devicePixelRatio());
  const Size logical{float(width()), float(height())};
  // The scale can change without a resize, for instance when the window moves to another screen.
  if (dpr != scale_) {
    scale_ = dpr;
    program_->resize(logical, dpr);
  }
  program_->take_redraw_request();  // this frame shows every change so far
  // Rounded up so that the frame covers a partly used last pixel: 101 units at 1.5 need 152. At
  // least one pixel is kept, since an empty image cannot be painted on.
  const QSize physical(std::max(1, int(std::ceil(logical.width * dpr))),
                       std::max(1, int(std::ceil(logical.height * dpr))));
  // The buffer is reused while its size stays the same, so the fill below has to wipe the last
  // frame.
  if (frame_.size() != physical) frame_ = QImage(physical, QImage::Format_ARGB32_Premultiplied);
  // The renderer scales by itself: the frame is drawn in its own pixels.
  frame_.setDevicePixelRatio(1);
  const Color bg = program_->theme().palette().background;
  frame_.fill(QColor::fromRgbF(bg.r, bg.g, bg.b, bg.a));
  {
    // This block ends the painting before the frame is used as a source. The renderer is declared
    // last and so destroyed first, while the painter it restores still exists.
    QPainter painter(&frame_);
    QtRenderer renderer(painter, *engine_, dpr, antialiasing_);
    program_->draw(renderer, cursor_, clipboard_);
  }
  // Done after drawing, because the renderer holds references to the engine's layouts and rasters
  // while it draws.
  engine_->trim();
  // The frame covers the whole window: it is copied into the window's buffer pixel for pixel,
  // neither blended with what was there nor scaled.
  frame_.setDevicePixelRatio(dpr);
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPointF(0, 0), frame_);
  ++frames_drawn_;
  if (icon_) {
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Several paints may each post this call before the first one runs. That one resets
          // icon_, and the rest return here.
          if (!icon_ || gone_) return;
          setIcon(icon_in_all_sizes(*icon_));
          icon_.reset();
        },
        Qt::QueuedConnection);
  }
  update_input_method();
  update_cursor_shape();
}

void QtWindow::queue(Event event) {
  pending_.push_back(std::move(event));
  schedule_pump();
}

// Keeps at most one pump posted from here: ten mouse moves before the loop gets round to it are
// delivered as one batch of ten.
void QtWindow::schedule_pump() {
  if (pump_scheduled_ || finished_) return;
  pump_scheduled_ = true;
  QMetaObject::invokeMethod(
      this, [this] { pump(); }, Qt::QueuedConnection);
}

void QtWindow::pump() {
  // Cleared before any work, so that an event queued while this pump runs posts the next one.
  pump_scheduled_ = false;
  if (finished_) return;
  ++pumps_;
  if (!pending_.empty()) {
    // The batch is moved out first, so events queued by the program's handling go into a fresh
    // list and not into the one being read.
    std::vector<Event> events = std::move(pending_);
    pending_.clear();
    program_->handle_events(events, cursor_, clipboard_);
  }
  program_->process();
  if (program_->exit_requested()) {
    finish();
    return;
  }
  // The request is taken even when the window is gone; only the update is left out then.
  if (program_->take_redraw_request() && !gone_) {
    // Asked for again by the next paint, which clears it once the frame is drawn.
    update();
  }
  update_cursor_shape();
}

void QtWindow::finish() {
  if (finished_) return;
  // Set before close(), whose Close event checks it in event().
  finished_ = true;
  destroy_watch_->stop();
  program_->shut_down();
  close();
  QCoreApplication::exit(0);
}

void QtWindow::sync_modifiers(Qt::KeyboardModifiers modifiers) {
  const keyboard::Modifiers now = to_modifiers(modifiers);
  // Called ahead of each key, mouse and wheel event, so an unchanged set must stay silent.
  if (now == modifiers_) return;
  modifiers_ = now;
  queue(keyboard::Event{keyboard::ModifiersChanged{now}});
}

// Presses and wheel steps pass through here too, and at an unmoved cursor they add no move event.
void QtWindow::move_cursor(QPointF position) {
  const Point p{float(position.x()), float(position.y())};
  if (cursor_.position() && cursor_.position()->x == p.x && cursor_.position()->y == p.y) return;
  cursor_ = Cursor::available(p);
  queue(mouse::Event{mouse::CursorMoved{p}});
}

// Called after pumps and paints as well as moves of the mouse, since the content under a resting
// cursor can change. Qt is told only when the shape differs.
void QtWindow::update_cursor_shape() {
  const MouseInteraction now = program_->mouse_interaction(cursor_);
  if (now == interaction_) return;
  interaction_ = now;
  setCursor(QCursor(shape_of(now)));
}

void QtWindow::update_input_method() {
  const auto now = program_->input_method();
  if (same_request(now, input_method_)) return;
  // Stored before Qt is told, because the update makes Qt query the window again, and event()
  // answers from this field.
  input_method_ = now;
  if (QInputMethod* im = QGuiApplication::inputMethod())
    im->update(Qt::ImEnabled | Qt::ImCursorRectangle | Qt::ImHints);
}

}  // namespace toolkit::platform
