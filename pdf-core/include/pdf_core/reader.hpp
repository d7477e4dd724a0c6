#pragma once
// Opening PDF files: whole documents into the model, document information without a full load,
// and the inspection of one input file into a FileInfo.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "pdf_core/error.hpp"
#include "pdf_core/file_info.hpp"
#include "pdf_core/model.hpp"

namespace pdf_core {

// An error of the PDF library, kept apart from PdfCoreError so that the password trial can tell
// its kinds apart.
struct LibraryError {
  enum class Code : std::uint8_t {
    Internal,
    System,       // opening or reading the file
    Unsupported,  // a feature the library does not implement
    Password,     // the supplied password is incorrect
    Damaged,
    Pages,
    Object,
    Other,
    // The file is encrypted and was read without a password.
    EncryptedWithoutPassword,
    // The encryption scheme, version or revision is not implemented.
    UnsupportedEncryption,
  };
  Code code = Code::Other;
  std::string message;
  bool operator==(const LibraryError&) const = default;
};

PdfCoreError from_library_error(const LibraryError& error);
// A wrong password, or an encrypted file read without one.
bool is_password_error(const LibraryError& error);

struct DocumentMetadata {
  std::string version;
  std::uint32_t pages = 0;
  std::optional<std::string> title, author, subject, keywords, creator, producer, creation_date, mod_date;
  bool operator==(const DocumentMetadata&) const = default;
};

using MetadataResult = std::variant<DocumentMetadata, LibraryError>;

// The whole file, parsed and (with a password, or an empty user password) decrypted.
Result<PdfDocument> load_document(const std::filesystem::path& path, const std::optional<std::string>& password);
// The same from bytes in memory; `description` names the source in messages.
Result<PdfDocument> load_document_from_memory(std::string_view bytes, const std::optional<std::string>& password,
                                              std::string_view description = "memory");

// The page count read without a full load.
Result<std::uint32_t> load_metadata(const std::filesystem::path& path, const std::optional<std::string>& password);
MetadataResult load_metadata_with_password(const std::filesystem::path& path, const std::string& password);
Result<DocumentMetadata> metadata_result(MetadataResult result);
void drop_metadata(DocumentMetadata&& metadata);

Result<FileInfo> inspect_document(const std::filesystem::path& path, const std::optional<std::string>& password);

// "March 5, 2024, 3:07:09 PM" in the local time zone; empty without a time.
std::string format_modified_time(std::optional<std::chrono::system_clock::time_point> time);

// "Pages: {}, PDF Version: {}", or the encrypted line, with the lock state.
Result<std::pair<std::string, LockState>> document_summary(const std::filesystem::path& path,
                                                           const std::optional<std::string>& password);

}  // namespace pdf_core
