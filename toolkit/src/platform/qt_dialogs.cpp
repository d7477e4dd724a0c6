#include "platform/qt_dialogs.hpp"

#include "platform/qt_paths.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace toolkit::platform {

namespace {
using dialog::Answer;
using dialog::Kind;
using dialog::Request;

// Answers once; a dialog that is destroyed without finishing answers with nothing.
class Reply {
 public:
  explicit Reply(UniqueFunction<void(Answer)> answer) : answer_(std::move(answer)) {}
  ~Reply() { send(Answer{}); }
  void send(Answer answer) {
    if (!answer_) return;
    auto f = std::move(answer_);
    answer_ = {};
    f(std::move(answer));
  }

 private:
  UniqueFunction<void(Answer)> answer_;
};

QString name_filter(const dialog::FileFilter& filter) {
  QStringList patterns;
  for (const std::string& e : filter.extensions) patterns << QStringLiteral("*.") + QString::fromStdString(e);
  return QString::fromStdString(filter.name) + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")");
}

void open_question(const Request& request, std::shared_ptr<Reply> reply) {
  auto* box = new QMessageBox(QMessageBox::Information, QString::fromStdString(request.title),
                              QString::fromStdString(request.description), QMessageBox::Yes | QMessageBox::No);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QMessageBox::finished, box, [box, reply](int) {
    // Closing the box or pressing Escape counts as No.
    const bool yes = box->clickedButton() != nullptr && box->clickedButton() == box->button(QMessageBox::Yes);
    reply->send(Answer{{}, yes});
  });
  box->open();
}

void open_file_dialog(const Request& request, std::shared_ptr<Reply> reply) {
  auto* d = new QFileDialog(nullptr, QString::fromStdString(request.title));
  d->setAttribute(Qt::WA_DeleteOnClose);
  switch (request.kind) {
    case Kind::OpenFile: d->setFileMode(QFileDialog::ExistingFile); break;
    case Kind::OpenFiles: d->setFileMode(QFileDialog::ExistingFiles); break;
    case Kind::PickFolder:
      d->setFileMode(QFileDialog::Directory);
      d->setOption(QFileDialog::ShowDirsOnly);
      break;
    case Kind::SaveFile:
      d->setAcceptMode(QFileDialog::AcceptSave);
      d->setFileMode(QFileDialog::AnyFile);
      break;
    case Kind::YesNo: break;
  }
  if (request.filter) d->setNameFilter(name_filter(*request.filter));
  // The runtime adds the extension to a bare name too; the dialog adding it first means that its
  // question about replacing an existing file asks about the file that will be written.
  if (request.kind == Kind::SaveFile && request.filter && !request.filter->extensions.empty())
    d->setDefaultSuffix(QString::fromStdString(request.filter->extensions.front()));
  QObject::connect(d, &QFileDialog::finished, d, [d, reply](int result) {
    Answer answer;
    // URLs, not file names: a desktop's dialog (the portal's) hands over the names' bytes in
    // them, which a conversion through text would lose; drops arrive the same way.
    if (result == QDialog::Accepted) {
      std::vector<std::string> paths = local_paths(d->selectedUrls());
      if (d->fileMode() == QFileDialog::ExistingFiles) sort_by_file_name(paths);
      for (std::string& path : paths) answer.paths.emplace_back(std::move(path));
    }
    reply->send(std::move(answer));
  });
  d->open();
}
}  // namespace

namespace {
// Orders two names as a file list does: runs of digits by their value, the text between them
// letter case aside. Written out rather than left to a collator, whose numeric mode depends on
// the locale the program starts in and does nothing in the C locale.
int compare_names(const QString& a, const QString& b) {
  const QString x = a.toCaseFolded();
  const QString y = b.toCaseFolded();
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < x.size() && j < y.size()) {
    if (x[i].isDigit() && y[j].isDigit()) {
      while (i < x.size() && x[i] == u'0') ++i;
      while (j < y.size() && y[j] == u'0') ++j;
      qsizetype ei = i;
      qsizetype ej = j;
      while (ei < x.size() && x[ei].isDigit()) ++ei;
      while (ej < y.size() && y[ej].isDigit()) ++ej;
      if (ei - i != ej - j) return ei - i < ej - j ? -1 : 1;
      const int digits = QStringView(x).sliced(i, ei - i).compare(QStringView(y).sliced(j, ej - j));
      if (digits != 0) return digits;
      i = ei;
      j = ej;
      continue;
    }
    if (x[i] != y[j]) return x[i] < y[j] ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < x.size()) return 1;
  if (j < y.size()) return -1;
  return 0;
}
}  // namespace

void sort_by_file_name(std::vector<std::string>& paths) {
  const auto name = [](const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return QString::fromUtf8(slash == std::string::npos ? path : path.substr(slash + 1));
  };
  std::stable_sort(paths.begin(), paths.end(), [&](const std::string& a, const std::string& b) {
    const int order = compare_names(name(a), name(b));
    return order != 0 ? order < 0 : a < b;
  });
}

QtDialogs::QtDialogs() : look_(std::make_shared<LookSource>()) {}

QtDialogs::~QtDialogs() { *look_ = nullptr; }

void QtDialogs::follow(LookSource look) { *look_ = std::move(look); }

void QtDialogs::show(Request request, UniqueFunction<void(Answer)> answer) {
  auto reply = std::make_shared<Reply>(std::move(answer));
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;  // the reply answers with nothing
  QMetaObject::invokeMethod(
      app,
      [request = std::move(request), reply, look = look_] {
        // Widgets need a widgets application; without one the dialog cannot be shown.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        if (*look) apply_dialog_look((*look)());
        if (request.kind == Kind::YesNo) open_question(request, reply);
        else open_file_dialog(request, reply);
      },
      Qt::QueuedConnection);
}

}  // namespace toolkit::platform
