#include "platform/qt_paths.hpp"

#include <QByteArray>
#include <QFile>

namespace toolkit::platform {

std::string local_path(const QUrl& url) {
  QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  // A file on another host is named the way SMB shares are, as QUrl::toLocalFile does.
  if (const QString host = url.host(); !host.isEmpty()) path.prepend(QByteArray("//") + QFile::encodeName(host));
  return path.toStdString();
}

std::vector<std::string> local_paths(const QList<QUrl>& urls) {
  std::vector<std::string> paths;
  for (const QUrl& url : urls)
    if (url.isLocalFile()) paths.push_back(local_path(url));
  return paths;
}

}  // namespace toolkit::platform
