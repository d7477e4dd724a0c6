// The application's window on Qt: a raster window (software drawing with QPainter) that turns
// Qt's events into the toolkit's, hands them to the program in batches, applies queued messages
// when the program's inbox wakes it, and draws each frame into an image shown on the window.
// Close requests never close it; only the program's exit does. A window destroyed from outside
// tells the program (window::Destroyed) and draws no more.
#pragma once

#include "platform/qt_destroy_watch.hpp"
#include "platform/qt_engine.hpp"
#include "toolkit/program.hpp"
#include "toolkit/window.hpp"

#include <QImage>
#include <QRasterWindow>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace toolkit::platform {

// The system clipboard's text.
class QtClipboard final : public Clipboard {
 public:
  std::optional<std::string> read() const override;
  void write(std::string text) override;
};

class QtWindow final : public QRasterWindow {
 public:
  QtWindow(ProgramDriver& program, QtEngine& engine, const Settings& settings);
  ~QtWindow() override;

  // The last frame drawn, in physical pixels.
  const QImage& frame() const { return frame_; }
  std::size_t frames_drawn() const { return frames_drawn_; }
  // Batches of queued messages and events handled so far (each one a wake-up of the loop).
  std::size_t pumps() const { return pumps_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void queue(Event event);
  void schedule_pump();
  void pump();
  void finish();
  void sync_modifiers(Qt::KeyboardModifiers modifiers);
  void move_cursor(QPointF position);
  void update_cursor_shape();
  void update_input_method();
  bool handle_input(QEvent* event);
  bool handle_drag(QEvent* event);

  ProgramDriver* program_;
  QtEngine* engine_;
  bool antialiasing_;
  QtClipboard clipboard_;
  Cursor cursor_ = Cursor::unavailable();
  keyboard::Modifiers modifiers_{};
  std::vector<Event> pending_;
  bool pump_scheduled_ = false;
  bool finished_ = false;
  bool gone_ = false;  // destroyed from outside
  std::unique_ptr<DestroyWatch> destroy_watch_;
  std::optional<Icon> icon_;  // until the icon's smaller sizes are set, after the first frame
  bool preediting_ = false;
  float scale_ = 1;
  QImage frame_;
  std::size_t frames_drawn_ = 0;
  std::size_t pumps_ = 0;
  std::optional<InputMethodRequest> input_method_;
  MouseInteraction interaction_ = MouseInteraction::None;
};

}  // namespace toolkit::platform
