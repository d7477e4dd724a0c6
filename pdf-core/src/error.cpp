/*
 * Builds typed errors through named factories and renders them as text. An error holds a kind and
 * a detail string, and the fixed wording is added only on rendering, so a detail should not carry
 * its own prefix. Code at a boundary can turn whatever exception is in flight into one of these
 * values.
 */
#include "pdf_core/error.hpp"

#include <qpdf/QPDFExc.hh>

#include <cstring>
#include <exception>
#include <filesystem>
#include <new>

namespace pdf_core {

PdfCoreError PdfCoreError::io(std::error_code code) {
  // Both categories carry errno values on POSIX, so the number is kept and shows up in the text. A
  // number from another category is no errno, so just its message is used.
  if (code.category() == std::generic_category() || code.category() == std::system_category()) {
    return io_errno(code.value());
  }
  return io_text(code.message());
}
PdfCoreError PdfCoreError::io_errno(int error_number) { return {ErrorKind::Io, os_error_text(error_number)}; }
PdfCoreError PdfCoreError::io_text(std::string text) { return {ErrorKind::Io, std::move(text)}; }
PdfCoreError PdfCoreError::pdf(std::string library_message) { return {ErrorKind::Pdf, std::move(library_message)}; }
PdfCoreError PdfCoreError::invalid_page_range(std::string reason) {
  return {ErrorKind::InvalidPageRange, std::move(reason)};
}
PdfCoreError PdfCoreError::file_not_found(std::string path_text) {
  return {ErrorKind::FileNotFound, std::move(path_text)};
}
PdfCoreError PdfCoreError::password_required(std::string path_text) {
  return {ErrorKind::PasswordRequired, std::move(path_text)};
}
// Kinds with fixed wording leave the detail empty, as error_message does not print it for them.
PdfCoreError PdfCoreError::incorrect_password() { return {ErrorKind::IncorrectPassword, {}}; }
PdfCoreError PdfCoreError::unsupported_encryption() { return {ErrorKind::UnsupportedEncryption, {}}; }
PdfCoreError PdfCoreError::cancelled() { return {ErrorKind::Cancelled, {}}; }
PdfCoreError PdfCoreError::other(std::string text) { return {ErrorKind::Other, std::move(text)}; }

std::string PdfCoreError::message() const {
  std::string text;
  error_message(*this, text);
  return text;
}

// Appends to sink without clearing it, so text already there stays in front.
void error_message(const PdfCoreError& error, std::string& sink) {
  const std::string& d = error.detail();
  switch (error.kind()) {
    case ErrorKind::Io: sink += "IO error: " + d; break;
    case ErrorKind::Pdf: sink += std::string(pdf_library_name) + " error: " + d; break;
    case ErrorKind::InvalidPageRange: sink += "Invalid page range: " + d; break;
    case ErrorKind::FileNotFound: sink += "File not found: " + d; break;
    case ErrorKind::PasswordRequired: sink += "password required for encrypted PDF: " + d; break;
    case ErrorKind::IncorrectPassword: sink += "incorrect password"; break;
    case ErrorKind::UnsupportedEncryption: sink += "unsupported PDF encryption"; break;
    case ErrorKind::Cancelled: sink += "Operation cancelled."; break;
    case ErrorKind::Other: sink += d; break;
  }
}

std::string error_message(const PdfCoreError& error) { return error.message(); }

std::string os_error_text(int error_number) {
  char buffer[256];
  // GNU strerror_r returns the text, which may or may not live in `buffer`.
  const char* text = strerror_r(error_number, buffer, sizeof buffer);
  return std::string(text) + " (os error " + std::to_string(error_number) + ")";
}

// Call it only while an exception is being handled; otherwise the bare throw ends in
// std::terminate.
PdfCoreError error_from_current_exception() {
  try {
    // The first matching handler wins. The types named before std::exception derive from it, so
    // its handler has to follow them or their mappings would be lost.
    throw;
  } catch (const QPDFExc& e) {
    return PdfCoreError::pdf(e.what());
  } catch (const std::bad_alloc&) {
    return PdfCoreError::other("out of memory");
  } catch (const std::filesystem::filesystem_error& e) {
    return PdfCoreError::io(e.code());
  } catch (const std::system_error& e) {
    return PdfCoreError::io(e.code());
  } catch (const std::exception& e) {
    return PdfCoreError::other(e.what());
  } catch (...) {
    return PdfCoreError::other("unexpected failure");
  }
}

}  // namespace pdf_core
