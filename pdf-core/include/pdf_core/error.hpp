#pragma once
// The core's single error type and the result type every public function returns.

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace pdf_core {

enum class ErrorKind : std::uint8_t {
  Io,
  Pdf,
  InvalidPageRange,
  FileNotFound,
  PasswordRequired,
  IncorrectPassword,
  UnsupportedEncryption,
  Cancelled,
  Other,
};

// Short name of the PDF library; it prefixes the texts of `Pdf` errors.
inline constexpr const char* pdf_library_name = "qpdf";

class PdfCoreError {
 public:
  static PdfCoreError io(std::error_code code);
  static PdfCoreError io_errno(int error_number);
  static PdfCoreError io_text(std::string text);
  static PdfCoreError pdf(std::string library_message);
  static PdfCoreError invalid_page_range(std::string reason);
  static PdfCoreError file_not_found(std::string path_text);
  static PdfCoreError password_required(std::string path_text);
  static PdfCoreError incorrect_password();
  static PdfCoreError unsupported_encryption();
  static PdfCoreError cancelled();
  static PdfCoreError other(std::string text);

  ErrorKind kind() const { return kind_; }
  // The payload: the reason, path, or library/system text the display text is built from.
  const std::string& detail() const { return detail_; }
  // The display text, the only form in which an error leaves the core.
  std::string message() const;

  bool operator==(const PdfCoreError&) const = default;

 private:
  PdfCoreError(ErrorKind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}
  ErrorKind kind_;
  std::string detail_;
};

// Writes the display text into `sink`.
void error_message(const PdfCoreError& error, std::string& sink);
std::string error_message(const PdfCoreError& error);

// The system's description of an error number in the form "{} (os error {})".
std::string os_error_text(int error_number);

// Holds either a value or a PdfCoreError.
template <class T>
class [[nodiscard]] Result {
 public:
  using value_type = T;
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(PdfCoreError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const PdfCoreError& error() const& { return std::get<1>(state_); }
  PdfCoreError&& error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, PdfCoreError> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(PdfCoreError error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const PdfCoreError& error() const& { return *error_; }
  PdfCoreError&& error() && { return std::move(*error_); }

 private:
  std::optional<PdfCoreError> error_;
};

using VoidResult = Result<void>;

// Runs `body` and turns any exception escaping it into an error, so none crosses the core's
// boundary: qpdf errors become `Pdf`, allocation failures and other standard exceptions `Other`.
PdfCoreError error_from_current_exception();

template <class F>
auto guarded(F&& body) -> decltype(body()) {
  try {
    return body();
  } catch (...) {
    return error_from_current_exception();
  }
}

}  // namespace pdf_core
