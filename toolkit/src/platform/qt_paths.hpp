// File paths from Qt's URLs, for dropped files and the file dialogs' answers alike.
#pragma once

#include <QList>
#include <QUrl>

#include <string>
#include <vector>

namespace toolkit::platform {

// The file-system bytes of a local file's URL. A file URL carries the name's bytes
// percent-encoded; they are decoded as bytes, so a name that is not UTF-8 (a Latin-1 name
// from an old archive) stays the same file, where QUrl::toLocalFile would put U+FFFD in it.
std::string local_path(const QUrl& url);

// The local files among `urls`, in order.
std::vector<std::string> local_paths(const QList<QUrl>& urls);

}  // namespace toolkit::platform
