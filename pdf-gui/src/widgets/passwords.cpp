/*
 * Tries passwords against files and keeps accepted ones in a map keyed by canonical path, which
 * the lock check consults for Locked rows.
 */
#include "widgets/passwords.hpp"

#include <variant>

#include "main/translation/translations.hpp"
#include "pdf_core/page_ranges.hpp"
#include "pdf_core/reader.hpp"

namespace vintrelsheaf {

std::optional<std::string> try_password(const std::filesystem::path& path, const std::string& password) {
  pdf_core::MetadataResult read = pdf_core::load_metadata_with_password(path, password);
  if (auto* metadata = std::get_if<pdf_core::DocumentMetadata>(&read)) {
    // Opening the file was the whole test, so the metadata is dropped instead of returned; nullopt
    // means the password was accepted.
    pdf_core::drop_metadata(std::move(*metadata));
    return std::nullopt;
  }
  const auto& error = std::get<pdf_core::LibraryError>(read);
  switch (error.code) {
    case pdf_core::LibraryError::Code::Password: return tr("password.incorrect");
    case pdf_core::LibraryError::Code::UnsupportedEncryption: return tr("password.unsupported_encryption");
    // The remaining codes are not about the password, so the core's own message explains them.
    default: return pdf_core::from_library_error(error).message();
  }
}

void store_password(pdf_core::PasswordMap& passwords, const std::filesystem::path& path, std::string password) {
  passwords.insert(pdf_core::canonical_path(path), std::move(password));
}

bool is_locked_without_password(const pdf_core::FileInfo& row, const pdf_core::PasswordMap& passwords) {
  // The map is consulted only for Locked rows.
  return row.lock == pdf_core::LockState::Locked && !pdf_core::lookup_password(passwords, row.path);
}

bool is_non_blank(std::string_view text) { return !pdf_core::trim_unicode(text).empty(); }

}  // namespace vintrelsheaf
