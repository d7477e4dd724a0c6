#pragma once
// Small steps the operations share: checking that an input exists, the name an input is shown
// by in status lines, and the wrapping of one input's failure into a text that names it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "pdf_core/error.hpp"

namespace pdf_core {

// Fails with FileNotFound (the path's display text) when the path does not exist.
VoidResult require_input(const std::filesystem::path& path);

// The path's file name when it has one that is valid UTF-8, else `fallback`.
std::string file_name_or(const std::filesystem::path& path, std::string_view fallback);

// Which errors keep their own kind and text when a step wraps a failure.
enum class PassThrough : std::uint8_t {
  PasswordsAndCancel,  // PasswordRequired, IncorrectPassword, UnsupportedEncryption, Cancelled
  CancelOnly,
};

// `Other`("{context}: {display text}"), except for the errors `pass` lets through unchanged.
PdfCoreError wrap_failure(PdfCoreError error, std::string_view context,
                          PassThrough pass = PassThrough::PasswordsAndCancel);

}  // namespace pdf_core
