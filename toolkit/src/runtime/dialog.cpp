/*
 * Turns file, folder and yes/no dialogs into futures. Each public function packs a Request and a
 * converter into `ask`, which hands the request to the registered service and resolves the future
 * from the executor. The service pointer is the only shared state; with none registered, a future
 * still resolves, from an empty answer.
 */
#include "toolkit/dialog.hpp"

#include <mutex>

namespace toolkit::dialog {

namespace {
// Guards the pointer, not the service behind it: a call already under way can still use the old
// service after `set_service` has returned it.
std::mutex service_mutex;
Service* current_service = nullptr;

// A future that shows `request` and turns the answer into T on the executor, so that nothing
// of the task runs on the GUI thread that delivers the answer.
template <class T, class Convert>
Future<T> ask(Request request, Convert convert) {
  return Future<T>([request = std::move(request), convert](typename Future<T>::Resolve resolve) mutable {
    auto finish = [convert, resolve = std::move(resolve)](Answer answer) mutable {
      executor().submit([convert, resolve = std::move(resolve), answer = std::move(answer)]() mutable {
        resolve(convert(std::move(answer)));
      });
    };
    // Only the copy is made under the lock. The mutex isn't recursive, so a `show` that called
    // `set_service` or started another dialog would deadlock if it were held.
    Service* service = nullptr;
    {
      std::lock_guard lock(service_mutex);
      service = current_service;
    }
    if (service) service->show(std::move(request), std::move(finish));
    else finish(Answer{});
  });
}

// An answer without paths means nothing was chosen; extra paths are ignored.
std::optional<std::filesystem::path> first_path(Answer answer) {
  if (answer.paths.empty()) return std::nullopt;
  return std::move(answer.paths.front());
}
}  // namespace

std::filesystem::path with_default_extension(std::filesystem::path path, const std::optional<FileFilter>& filter) {
  // With "pdf" first in the filter, "report" becomes "report.pdf", while "report.txt" and "v1.2"
  // stay, since ".2" counts as an extension. Filter extensions carry no dot.
  if (!filter || filter->extensions.empty() || path.filename().empty() || path.has_extension()) return path;
  path += "." + filter->extensions.front();
  return path;
}

Service* set_service(Service* service) {
  std::lock_guard lock(service_mutex);
  Service* previous = current_service;
  current_service = service;
  return previous;
}

Future<std::optional<std::filesystem::path>> open_file(FileDialog dialog) {
  return ask<std::optional<std::filesystem::path>>(
      Request{Kind::OpenFile, std::move(dialog.title), std::move(dialog.filter), {}}, first_path);
}

Future<std::vector<std::filesystem::path>> open_files(FileDialog dialog) {
  return ask<std::vector<std::filesystem::path>>(
      Request{Kind::OpenFiles, std::move(dialog.title), std::move(dialog.filter), {}},
      [](Answer a) { return std::move(a.paths); });
}

Future<std::optional<std::filesystem::path>> pick_folder(std::string title) {
  return ask<std::optional<std::filesystem::path>>(Request{Kind::PickFolder, std::move(title), std::nullopt, {}},
                                                   first_path);
}

Future<std::optional<std::filesystem::path>> save_file(FileDialog dialog) {
  // Copied before the request takes the dialog's own filter, because the converter needs it once
  // the answer arrives.
  std::optional<FileFilter> filter = dialog.filter;
  return ask<std::optional<std::filesystem::path>>(
      Request{Kind::SaveFile, std::move(dialog.title), std::move(dialog.filter), {}},
      [filter = std::move(filter)](Answer answer) -> std::optional<std::filesystem::path> {
        auto path = first_path(std::move(answer));
        if (path) return with_default_extension(std::move(*path), filter);
        return path;
      });
}

Future<bool> ask_yes_no(Question question) {
  return ask<bool>(Request{Kind::YesNo, std::move(question.title), std::nullopt, std::move(question.description)},
                   [](Answer a) { return a.yes; });
}

}  // namespace toolkit::dialog
