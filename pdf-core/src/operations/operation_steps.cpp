/*
 * Shared helpers that turn common input problems into error values and paths into names fit for
 * messages. They hold no state, so operations can call them in any order.
 */
#include "operations/operation_steps.hpp"

#include "pdf_core/paths.hpp"
#include "pdf_core/text.hpp"

namespace pdf_core {

VoidResult require_input(const std::filesystem::path& path) {
  if (!path_exists(path)) return PdfCoreError::file_not_found(display(path));
  return {};
}

PdfCoreError no_pages_in(const std::filesystem::path& path) {
  return PdfCoreError::other("input PDF has no pages: " + display(path));
}

std::string file_name_or(const std::filesystem::path& path, std::string_view fallback) {
  const std::string name = path.filename().native();
  // A path ending in a separator has an empty file name and so gets the fallback too.
  if (name.empty() || !is_valid_utf8(name)) return std::string(fallback);
  return name;
}

// Cancelled passes in either mode, so callers can still tell a cancel from a failure. Kinds that
// are not let through become Other, keeping only their message after the context.
PdfCoreError wrap_failure(PdfCoreError error, std::string_view context, PassThrough pass) {
  switch (error.kind()) {
    case ErrorKind::Cancelled: return error;
    case ErrorKind::PasswordRequired:
    case ErrorKind::IncorrectPassword:
    case ErrorKind::UnsupportedEncryption:
      if (pass == PassThrough::PasswordsAndCancel) return error;
      break;
    default: break;
  }
  return PdfCoreError::other(std::string(context) + ": " + error.message());
}

}  // namespace pdf_core
