// The real window on Qt's offscreen platform: a click and a key press travel from Qt's input
// through the subscription and the widgets to update, and the next frame shows the new state; a
// double click is two presses, not three; a close request reaches update and only the exit task
// closes the window; an idle window with a waiting stream does not wake; native dialogs open
// without a nested loop and answer when closed.
#include "platform/qt_window.hpp"
#include "toolkit/dialog.hpp"
#include "toolkit/headless.hpp"
#include "toolkit/run.hpp"
#include "toolkit/toolkit.hpp"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace toolkit;

namespace {

struct Clicked {};
struct Key {
  std::string text;
};
struct CloseAsked {};
struct Value {
  int v;
};
struct Answer {
  std::string text;
};
using Msg = std::variant<Clicked, Key, CloseAsked, Value, Answer>;

struct Shown {
  int clicks = 0;
  std::string keys;
};

std::optional<Msg> close_filter() { return Msg{CloseAsked{}}; }
std::optional<Msg> key_filter(const keyboard::KeyPressed& k) {
  if (!k.text) return std::nullopt;
  return Msg{Key{*k.text}};
}

const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255);

Element<Msg> shown_view(const Shown& s) {
  const Color fill = !s.keys.empty() ? Color{0, 0, 1, 1} : s.clicks > 0 ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1};
  return column<Msg>(
      button<Msg>(text("Press")).on_press(Msg{Clicked{}}).width(Fixed(120)).height(Fixed(40)),
      container<Msg>(space().width(Fixed(60)).height(Fixed(60))).style(ContainerStyle{std::nullopt, fill}));
}

platform::QtWindow* app_window() {
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (auto* ours = dynamic_cast<platform::QtWindow*>(w)) return ours;
  return nullptr;
}

// Calls `step` every few milliseconds from inside the event loop until it returns false.
class Driver {
 public:
  explicit Driver(std::function<bool()> step) : step_(std::move(step)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (!step_()) timer_.stop();
    });
    timer_.start();
  }

 private:
  std::function<bool()> step_;
  QTimer timer_;
};

// A test that hangs must fail instead: after a while its window is asked to close. The timer
// belongs to the test, so it cannot fire into a later one.
class Deadline {
 public:
  Deadline() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      passed = true;
      if (auto* w = app_window()) w->close();
    });
    timer_.start(20000);
  }
  bool passed = false;

 private:
  QTimer timer_;
};

}  // namespace

TEST(Window, ClickAndKeyReachUpdateAndTheNextFrameShowsThem) {
  HeadlessPlatform qt_application;  // makes sure Qt's application exists for the timers
  std::vector<std::string> log;
  auto app = Application<Shown, Msg>([] { return Shown{}; },
                                     [&log](Shown& s, Msg m) -> Task<Msg> {
                                       if (std::holds_alternative<Clicked>(m)) ++s.clicks, log.push_back("click");
                                       if (auto* k = std::get_if<Key>(&m))
                                         s.keys += k->text, log.push_back("key " + k->text);
                                       if (std::holds_alternative<CloseAsked>(m)) {
                                         log.push_back("close");
                                         return Task<Msg>::exit();
                                       }
                                       return {};
                                     },
                                     shown_view)
                 .subscription([](const Shown&) {
                   return Subscription<Msg>::batch({subscription::on_close_request<Msg>(close_filter),
                                                    subscription::on_key_press<Msg>(key_filter)});
                 });
  Settings settings;
  settings.window.title = "End to end";
  settings.window.size = {300, 200};
  settings.window.min_size = Size{200, 150};
  settings.window.position = WindowPosition::Centered;
  settings.window.icon = Icon::from_rgba(std::vector<std::uint8_t>(16 * 16 * 4, 0x80), 16, 16);

  int step = 0;
  QColor before_click, after_click, after_key;
  Driver driver([&] {
    platform::QtWindow* w = app_window();
    if (!w || w->frames_drawn() == 0) return true;
    const qreal dpr = w->devicePixelRatio();
    const QColor box = w->frame().pixelColor(int(30 * dpr), int(70 * dpr));
    switch (step) {
      case 0:
        EXPECT_EQ(w->title(), QString("End to end"));
        EXPECT_EQ(w->minimumSize(), QSize(200, 150));
        EXPECT_FALSE(w->icon().isNull());
        before_click = box;
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(60, 20));
        step = 1;
        return true;
      case 1:
        if (log.empty() || box != green) return true;
        after_click = box;
        QTest::keyClick(w, Qt::Key_A);
        step = 2;
        return true;
      case 2:
        if (log.size() < 2 || box != blue) return true;
        after_key = box;
        w->close();
        step = 3;
        return false;
    }
    return false;
  });
  Deadline deadline;

  const RunResult result = run(std::move(app), settings);
  EXPECT_TRUE(result) << result.error.value_or("");
  EXPECT_FALSE(deadline.passed);
  EXPECT_EQ(step, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"click", "key a", "close"}));
  EXPECT_EQ(before_click, red);
  EXPECT_EQ(after_click, green);
  EXPECT_EQ(after_key, blue);
}

// Qt follows the second press of a double click with a double-click event of its own; the press
// has already come, so a double click is two presses, as it is two clicks. A third press would
// shut a drop-down list that the second press had just opened.
std::optional<Msg> press_filter(const Event& e, EventStatus) {
  if (!is_press(e)) return std::nullopt;
  return Msg{Value{1}};
}

TEST(Window, ADoubleClickIsTwoPressesAndTwoClicks) {
  HeadlessPlatform qt_application;
  int presses = 0, clicks = 0;
  bool key_seen = false;
  auto app = Application<Shown, Msg>([] { return Shown{}; },
                                     [&](Shown& s, Msg m) -> Task<Msg> {
                                       if (std::holds_alternative<Clicked>(m)) ++s.clicks, ++clicks;
                                       if (std::holds_alternative<Value>(m)) ++presses;
                                       if (std::holds_alternative<Key>(m)) key_seen = true;
                                       if (std::holds_alternative<CloseAsked>(m)) return Task<Msg>::exit();
                                       return {};
                                     },
                                     shown_view)
                 .subscription([](const Shown&) {
                   return Subscription<Msg>::batch({subscription::on_close_request<Msg>(close_filter),
                                                    subscription::on_event<Msg>(press_filter),
                                                    subscription::on_key_press<Msg>(key_filter)});
                 });
  Settings settings;
  settings.window.size = {300, 200};

  bool clicked = false;
  Driver driver([&] {
    platform::QtWindow* w = app_window();
    if (!w || w->frames_drawn() == 0) return true;
    if (!clicked) {
      QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(60, 20));
      // Input is handled in the order it came, so once this key is seen every press before it is.
      QTest::keyClick(w, Qt::Key_A);
      clicked = true;
      return true;
    }
    if (!key_seen) return true;
    w->close();
    return false;
  });
  Deadline deadline;

  const RunResult result = run(std::move(app), settings);
  EXPECT_TRUE(result) << result.error.value_or("");
  EXPECT_FALSE(deadline.passed);
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(clicks, 2);
}

TEST(Window, IdleWindowWithAWaitingStreamDoesNotWake) {
  HeadlessPlatform qt_application;
  auto [source, source_end] = channel<int>(1);
  auto shared_end = std::make_shared<Receiver<int>>(std::move(source_end));
  std::vector<int> got;
  auto app = Application<Shown, Msg>(
      [shared_end] {
        auto body = [shared_end](StreamSender<int> out) {
          while (auto v = shared_end->recv())
            if (!out.send(*v)) return;
        };
        return std::pair(Shown{}, Task<Msg>::run(stream::channel<int>(STREAM_CHANNEL_CAPACITY, body),
                                                 [](int v) { return Msg{Value{v}}; }));
      },
      [&got](Shown&, Msg m) -> Task<Msg> {
        if (auto* v = std::get_if<Value>(&m)) got.push_back(v->v);
        return got.empty() ? Task<Msg>::none() : Task<Msg>::exit();
      },
      shown_view);
  Settings settings;
  settings.window.size = {200, 200};

  // Every time Qt's event loop wakes from waiting, for whatever reason.
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  ASSERT_TRUE(dispatcher);
  std::size_t loop_wakes = 0;
  const QMetaObject::Connection counting =
      QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { ++loop_wakes; });

  bool measured = false;
  std::size_t pumps_during = 0, frames_during = 0, looks_during = 0, loop_wakes_during = 0;
  const auto watch_quiet_stretch = [&](platform::QtWindow* w) {
    const std::size_t pumps = w->pumps(), frames = w->frames_drawn(), wakes = loop_wakes;
    const std::size_t looks = source.activity().receiver_looks;
    QTimer::singleShot(400, [&, w, pumps, frames, wakes, looks] {
      pumps_during = w->pumps() - pumps;
      frames_during = w->frames_drawn() - frames;
      loop_wakes_during = loop_wakes - wakes;
      looks_during = source.activity().receiver_looks - looks;
      measured = true;
      source.send(9);  // wakes the stream, whose message ends the program
    });
  };
  QMetaObject::Connection blocking;
  Driver driver([&] {
    platform::QtWindow* w = app_window();
    if (!w || w->frames_drawn() == 0 || !source.activity().receive_waiting) return true;
    // The first frame is up and the body sleeps on its source. The quiet stretch starts when the
    // loop next goes to wait: by then every event that the start posted has been handled.
    blocking = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&, w] {
      QObject::disconnect(blocking);
      watch_quiet_stretch(w);
    });
    return false;
  });
  Deadline deadline;

  const RunResult result = run(std::move(app), settings);
  QObject::disconnect(counting);
  EXPECT_TRUE(result);
  EXPECT_FALSE(deadline.passed);
  ASSERT_TRUE(measured);
  EXPECT_EQ(pumps_during, 0u) << "nothing woke the loop";
  EXPECT_EQ(frames_during, 0u) << "nothing was redrawn";
  EXPECT_EQ(looks_during, 0u) << "the waiting stream must not spin";
  EXPECT_LE(loop_wakes_during, 1u) << "an idle window must not spin: only the end of the stretch wakes it";
  EXPECT_EQ(got, std::vector<int>{9});
}

TEST(Window, NativeDialogsOpenWithoutANestedLoopAndAnswerWhenClosed) {
  HeadlessPlatform qt_application;
  std::vector<std::string> answers;
  auto app = Application<Shown, Msg>(
      [] {
        std::vector<Task<Msg>> dialogs;
        dialogs.push_back(Task<Msg>::perform(
            dialog::open_files({"Pick PDFs", dialog::FileFilter{"PDF", {"pdf"}}}),
            [](std::vector<std::filesystem::path> ps) { return Msg{Answer{"files " + std::to_string(ps.size())}}; }));
        dialogs.push_back(Task<Msg>::perform(dialog::ask_yes_no({"Leave?", "Work is running."}),
                                             [](bool yes) { return Msg{Answer{yes ? "yes" : "no"}}; }));
        return std::pair(Shown{}, Task<Msg>::batch(std::move(dialogs)));
      },
      [&answers](Shown&, Msg m) -> Task<Msg> {
        if (auto* a = std::get_if<Answer>(&m)) answers.push_back(a->text);
        return answers.size() == 2 ? Task<Msg>::exit() : Task<Msg>::none();
      },
      shown_view);
  Settings settings;
  settings.window.size = {200, 200};

  bool file_dialog_seen = false, question_seen = false;
  QStringList filters;
  Driver driver([&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (!widget->isVisible()) continue;
      if (auto* d = qobject_cast<QFileDialog*>(widget); d && !file_dialog_seen) {
        file_dialog_seen = true;
        EXPECT_EQ(d->windowTitle(), QString("Pick PDFs"));
        filters = d->nameFilters();
        d->reject();
      } else if (auto* box = qobject_cast<QMessageBox*>(widget); box && !question_seen) {
        question_seen = true;
        EXPECT_EQ(box->text(), QString("Work is running."));
        box->button(QMessageBox::Yes)->click();
      }
    }
    return !(file_dialog_seen && question_seen);
  });
  Deadline deadline;

  const RunResult result = run(std::move(app), settings);
  EXPECT_TRUE(result);
  EXPECT_FALSE(deadline.passed);
  EXPECT_TRUE(file_dialog_seen);
  EXPECT_TRUE(question_seen);
  EXPECT_EQ(filters, QStringList{"PDF (*.pdf)"});
  std::sort(answers.begin(), answers.end());
  EXPECT_EQ(answers, (std::vector<std::string>{"files 0", "yes"}));
}

namespace {
struct Dropped {
  std::vector<std::string> log;
  std::string field;
};
using DropMsg = std::variant<std::string, CloseAsked>;
std::optional<DropMsg> file_filter(const window::Event& e) {
  if (auto* h = std::get_if<window::FileHovered>(&e)) return DropMsg{"hovered " + h->path};
  if (auto* d = std::get_if<window::FileDropped>(&e)) return DropMsg{"dropped " + d->path};
  return DropMsg{std::string("left")};
}
std::optional<DropMsg> close_request() { return DropMsg{CloseAsked{}}; }
}  // namespace

TEST(Window, DroppedFilesAndComposedTextReachTheApplication) {
  HeadlessPlatform qt_application;
  std::vector<std::string> log;
  std::string field;
  auto app = Application<Dropped, DropMsg>(
                 [] { return Dropped{}; },
                 [&](Dropped& d, DropMsg m) -> Task<DropMsg> {
                   if (std::holds_alternative<CloseAsked>(m)) return Task<DropMsg>::exit();
                   const std::string& s = std::get<std::string>(m);
                   if (s.rfind("typed ", 0) == 0) field = d.field = s.substr(6);
                   else log.push_back(s);
                   return {};
                 },
                 [](const Dropped& d) {
                   return Element<DropMsg>(text_input<DropMsg>("", d.field)
                                               .on_input([](std::string t) { return DropMsg{"typed " + t}; })
                                               .width(Fixed(150)));
                 })
                 .subscription([](const Dropped&) {
                   return Subscription<DropMsg>::batch({subscription::on_file_event<DropMsg>(file_filter),
                                                        subscription::on_close_request<DropMsg>(close_request)});
                 });
  Settings settings;
  settings.window.size = {300, 200};
  settings.window.position = WindowPosition::Centered;

  int step = 0;
  QPoint position, expected_position;
  Driver driver([&] {
    platform::QtWindow* w = app_window();
    if (!w || w->frames_drawn() == 0) return true;
    if (step == 0) {
      position = w->position();
      expected_position = w->screen()->availableGeometry().center() - QPoint(150, 100);
      QMimeData files;
      files.setUrls({QUrl::fromLocalFile("/in/a.pdf"), QUrl::fromLocalFile("/in/b.txt")});
      QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(w, &enter);
      QDragLeaveEvent leave;
      QCoreApplication::sendEvent(w, &leave);
      QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(w, &drop);
      QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));  // focuses the field
      step = 1;
    } else if (step == 1) {
      // The focused field turns the input method on once a frame has placed its caret.
      QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImCursorRectangle);
      QCoreApplication::sendEvent(w, &query);
      if (!query.value(Qt::ImEnabled).toBool()) return true;
      EXPECT_GT(query.value(Qt::ImCursorRectangle).toRectF().height(), 0);
      QInputMethodEvent compose(QString::fromUtf8("ü"), {});
      QCoreApplication::sendEvent(w, &compose);
      QInputMethodEvent commit;
      commit.setCommitString(QString::fromUtf8("ü"));
      QCoreApplication::sendEvent(w, &commit);
      step = 2;
    } else if (field == "ü") {
      w->close();
      return false;
    }
    return true;
  });
  Deadline deadline;

  const RunResult result = run(std::move(app), settings);
  EXPECT_TRUE(result);
  EXPECT_FALSE(deadline.passed);
  EXPECT_EQ(position, expected_position) << "centred on the screen";
  EXPECT_EQ(log, (std::vector<std::string>{"hovered /in/a.pdf", "hovered /in/b.txt", "left", "dropped /in/a.pdf",
                                           "dropped /in/b.txt"}));
  EXPECT_EQ(field, "ü");
}

namespace {
struct Paths {
  std::vector<std::string> dropped;
  std::optional<std::string> picked;
};
using PathMsg = std::variant<std::string, std::optional<std::filesystem::path>, CloseAsked>;
std::optional<PathMsg> drop_filter(const window::Event& e) {
  if (auto* d = std::get_if<window::FileDropped>(&e)) return PathMsg{d->path};
  return std::nullopt;
}
std::optional<PathMsg> close_paths() { return PathMsg{CloseAsked{}}; }

// A fresh folder holding empty files of the given names (bytes, in whatever encoding).
struct Folder {
  explicit Folder(const std::vector<std::string>& names) {
    path = std::filesystem::temp_directory_path() / ("toolkit-names-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    for (const std::string& name : names) std::ofstream(path / name) << "%PDF-1.4\n";
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::string file(const std::string& name) const { return (path / name).string(); }
  std::filesystem::path path;
};
}  // namespace

// A file manager hands over dropped files as URLs with the names' bytes percent-encoded, and
// the dialogs answer with URLs too; both become the names' bytes through one conversion. So a
// Latin-1 name from an old archive, dropped, names its file, and a UTF-8 name arrives the same
// dropped or picked. (Qt's own dialog, the one shown here, cannot list a name that is not
// UTF-8 at all; a desktop dialog's URL of one goes through the conversion the LocalPath tests
// check.)
TEST(Window, DroppedAndPickedFilesReachTheApplicationAsTheirNamesBytes) {
  HeadlessPlatform qt_application;
  const std::string latin1 = "caf\xe9.pdf", utf8 = "caf\xc3\xa9.pdf";
  Folder folder({latin1, utf8});
  Paths got;
  auto app = Application<Paths, PathMsg>(
                 [] {
                   return std::pair(Paths{}, Task<PathMsg>::perform(dialog::open_file({"Pick", std::nullopt}),
                                                                    [](std::optional<std::filesystem::path> p) {
                                                                      return PathMsg{std::move(p)};
                                                                    }));
                 },
                 [&got](Paths&, PathMsg m) -> Task<PathMsg> {
                   if (std::holds_alternative<CloseAsked>(m)) return Task<PathMsg>::exit();
                   if (auto* dropped = std::get_if<std::string>(&m)) got.dropped.push_back(*dropped);
                   else if (auto& picked = std::get<1>(m)) got.picked = picked->string();
                   else got.picked = "";
                   return got.dropped.size() == 2 && got.picked ? Task<PathMsg>::exit() : Task<PathMsg>::none();
                 },
                 [](const Paths&) { return Element<PathMsg>(space()); })
                 .subscription([](const Paths&) {
                   return Subscription<PathMsg>::batch({subscription::on_file_event<PathMsg>(drop_filter),
                                                        subscription::on_close_request<PathMsg>(close_paths)});
                 });
  Settings settings;
  settings.window.size = {200, 200};

  bool dropped = false, picked = false;
  Driver driver([&] {
    platform::QtWindow* w = app_window();
    if (!w || w->frames_drawn() == 0) return true;
    if (!dropped) {
      // What a file manager puts on the drag: one percent-encoded URL per file.
      const QByteArray utf8_url = QUrl::fromLocalFile(QString::fromStdString(folder.file(utf8))).toEncoded();
      QMimeData files;
      files.setData("text/uri-list", "file://" + QByteArray::fromStdString(folder.path.string()) + "/caf%E9.pdf\r\n" +
                                         utf8_url + "\r\n");
      QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(w, &drop);
      dropped = true;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QFileDialog*>(widget);
      if (!d || !d->isVisible() || picked) continue;
      // As a user would: to the folder, the name typed into the name field, Open.
      d->setDirectory(QString::fromStdString(folder.path.string()));
      auto* name = d->findChild<QLineEdit*>("fileNameEdit");
      EXPECT_NE(name, nullptr);
      if (name) name->setText(QString::fromUtf8(utf8.c_str()));
      picked = true;
      static_cast<QDialog*>(d)->accept();
    }
    return !(dropped && picked);
  });
  Deadline deadline;

  const RunResult result = run(std::move(app), settings);
  EXPECT_TRUE(result);
  EXPECT_FALSE(deadline.passed);
  ASSERT_EQ(got.dropped, (std::vector<std::string>{folder.file(latin1), folder.file(utf8)}));
  EXPECT_TRUE(std::filesystem::exists(got.dropped[0])) << "the Latin-1 name names its file";
  EXPECT_EQ(got.picked, folder.file(utf8)) << "picked, the name arrives as dropped";
}
