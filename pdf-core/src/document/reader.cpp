/*
 * Opens PDF files through qpdf in two ways. A full load keeps the file's bytes in shared memory
 * and passes them to `convert_document`, while the metadata calls read the file in place through
 * `read_metadata`, which gives either the metadata or a `LibraryError`. That error becomes a
 * `PdfCoreError` only at the edge, after the caller has looked at its code for password trouble.
 * `inspect_document` and `document_summary` can read one opened source twice, with different
 * passwords, to find the lock state.
 */
#include "pdf_core/reader.hpp"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <ctime>

#include "document/file_bytes.hpp"
#include "document/qpdf_bridge.hpp"
#include "document/text.hpp"
#include "pdf_core/paths.hpp"

namespace pdf_core {

namespace fs = std::filesystem;

// `EncryptedWithoutPassword` has no case here and becomes a general PDF error that keeps only the
// message. Code that wants `password_required` or a locked state must therefore test the library
// error before converting it.
PdfCoreError from_library_error(const LibraryError& error) {
  switch (error.code) {
    case LibraryError::Code::Password: return PdfCoreError::incorrect_password();
    case LibraryError::Code::UnsupportedEncryption: return PdfCoreError::unsupported_encryption();
    default: return PdfCoreError::pdf(error.message);
  }
}

// True for a password that was refused as well as for one that was not given, so it can stand for
// "locked" after a read without a password.
bool is_password_error(const LibraryError& error) {
  return error.code == LibraryError::Code::Password || error.code == LibraryError::Code::EncryptedWithoutPassword;
}

namespace {

// Null means that no password was given, which `read_metadata` treats differently from an empty
// one. The pointer leads into the optional's own string, so it must not be used once `password`
// changes or goes.
const char* c_password(const std::optional<std::string>& password) { return password ? password->c_str() : nullptr; }

LibraryError encrypted_without_password() {
  return {LibraryError::Code::EncryptedWithoutPassword, "file is encrypted and requires a password"};
}

// A file that could not be read, as the core reports it: refused kinds of file (FIFOs, devices,
// directories, files larger than memory) as `Io`, the rest as the library's I/O error.
template <class Input>
PdfCoreError input_error(const Input& input) {
  // Both branches dereference `error`, so it must be set. Callers that test `refused_kind` alone
  // count on a refused file carrying an error too.
  if (input.refused_kind) return PdfCoreError::io_text(input.error->message);
  return from_library_error(*input.error);
}

// An information dictionary that is missing or of the wrong type, an absent key and a value that
// is no string all give nullopt, so damaged information leaves a field empty instead of failing
// the whole read.
std::optional<std::string> info_text(QPDFObjectHandle info, const char* key) {
  if (!info.isDictionary() || !info.hasKey(key)) return std::nullopt;
  QPDFObjectHandle value = info.getKey(key);
  if (!value.isString()) return std::nullopt;
  return utf8_lossy(value.getUTF8Value());
}

// Reads the document information lazily: qpdf resolves only the objects asked for, and reads
// them from the file in place (see `open_input_source`), so neither the time nor the memory
// grows with the file's streams.
MetadataResult read_metadata(const InputSourceFile& input, const char* password) {
  // Callers may pass a source that failed to open: the error comes back as the result, before
  // `source` is touched.
  if (input.error) return *input.error;
  try {
    auto qpdf = make_quiet_qpdf();
    try {
      // The same source may have been read before with another password, which leaves its position
      // anywhere, so each read starts by rewinding it.
      input.source->seek(0, SEEK_SET);
      qpdf->processInputSource(input.source, password);
    } catch (const QPDFExc& e) {
      LibraryError error = library_error_from(e, true);
      // qpdf reports a password error whether the password was wrong or absent. Only here is it
      // known which: with null it becomes `EncryptedWithoutPassword`, with a given password, even
      // an empty one, it stays `Password`.
      if (error.code == LibraryError::Code::Password && !password) return encrypted_without_password();
      return error;
    }
    // qpdf opens files with an empty user password by itself; without a password given, an
    // encrypted file still counts as one that needs a password.
    if (!password && qpdf->isEncrypted()) return encrypted_without_password();

    DocumentMetadata metadata;
    metadata.pages = count_pages(*qpdf, *input.source);
    metadata.version = file_version(*qpdf);
    QPDFObjectHandle info = qpdf->getTrailer().getKey("/Info");
    metadata.title = info_text(info, "/Title");
    metadata.author = info_text(info, "/Author");
    metadata.subject = info_text(info, "/Subject");
    metadata.keywords = info_text(info, "/Keywords");
    metadata.creator = info_text(info, "/Creator");
    metadata.producer = info_text(info, "/Producer");
    metadata.creation_date = info_text(info, "/CreationDate");
    metadata.mod_date = info_text(info, "/ModDate");
    return metadata;
  } catch (const QPDFExc& e) {
    // Errors past the opening, such as those of the page count, arrive here, hence the `false`.
    // The specific handlers must stay above the one for `std::exception`, from which both of their
    // types derive.
    return library_error_from(e, false);
  } catch (const std::bad_alloc&) {
    return LibraryError{LibraryError::Code::System, "out of memory"};
  } catch (const std::exception& e) {
    return LibraryError{LibraryError::Code::Other, e.what()};
  }
}

Result<DocumentMetadata> to_result(MetadataResult result) {
  if (auto* error = std::get_if<LibraryError>(&result)) return from_library_error(*error);
  return std::get<DocumentMetadata>(std::move(result));
}

std::string summary_line(const DocumentMetadata& metadata) {
  return "Pages: " + std::to_string(metadata.pages) + ", PDF Version: " + metadata.version;
}

}  // namespace

namespace {

// The bytes stay in memory as long as the document: its streams are parts of them.
Result<PdfDocument> load_shared_bytes(std::shared_ptr<const std::string> bytes,
                                      const std::optional<std::string>& password, std::string_view description) {
  // No `isEncrypted` test follows the opening here, unlike in `read_metadata`: a file whose user
  // password is empty goes on to conversion although no password was given.
  auto qpdf = make_quiet_qpdf();
  const std::string name(description);
  try {
    qpdf->processMemoryFile(name.c_str(), bytes->data(), bytes->size(), c_password(password));
  } catch (const QPDFExc& e) {
    const LibraryError error = library_error_from(e, true);
    // Checked before the conversion below, which would report a missing password as an incorrect
    // one.
    if (error.code == LibraryError::Code::Password && !password) {
      return PdfCoreError::password_required(name);
    }
    return from_library_error(error);
  }
  // `bytes` outlives qpdf, which reads from them until it goes. A file whose table qpdf rebuilt
  // while its objects were read is read again; it opened once, so it opens again alike.
  return convert_document(std::move(qpdf), bytes, [&] {
    auto again = make_quiet_qpdf();
    again->processMemoryFile(name.c_str(), bytes->data(), bytes->size(), c_password(password));
    return again;
  });
}

}  // namespace

Result<PdfDocument> load_document_from_memory(std::string_view bytes, const std::optional<std::string>& password,
                                              std::string_view description) {
  return guarded([&]() -> Result<PdfDocument> {
    // The view's bytes are copied, because the document's streams go on pointing into them and the
    // caller's buffer may go at any time after the call.
    return load_shared_bytes(std::make_shared<const std::string>(bytes), password, description);
  });
}

Result<PdfDocument> load_document(const fs::path& path, const std::optional<std::string>& password) {
  return guarded([&]() -> Result<PdfDocument> {
    InputFile input = read_input_file(path);
    if (input.error) return input_error(input);
    // The bytes are moved into shared ownership, so a large file is not held twice.
    return load_shared_bytes(std::make_shared<const std::string>(std::move(input.bytes)), password, display(path));
  });
}

// Hands the library error on unconverted, so that the caller can still tell its code;
// `metadata_result` converts it later.
MetadataResult load_metadata_with_password(const fs::path& path, const std::string& password) {
  return read_metadata(open_input_source(path), password.c_str());
}

Result<DocumentMetadata> metadata_result(MetadataResult result) { return to_result(std::move(result)); }

// Moving into a local frees what the metadata held when this function returns, even if the
// caller's emptied object lives on.
void drop_metadata(DocumentMetadata&& metadata) { DocumentMetadata released = std::move(metadata); }

// Reads all of the metadata but returns the page count alone. Input errors are dealt with before
// `read_metadata`, because `input_error` can still tell a refused kind of file from a failed read.
Result<std::uint32_t> load_metadata(const fs::path& path, const std::optional<std::string>& password) {
  const InputSourceFile input = open_input_source(path);
  if (input.error) return input_error(input);
  MetadataResult read = read_metadata(input, c_password(password));
  // Callers tell a locked file from a broken one by this error, as they do after a full load.
  if (auto* error = std::get_if<LibraryError>(&read);
      error && error->code == LibraryError::Code::EncryptedWithoutPassword) {
    return PdfCoreError::password_required(display(path));
  }
  auto metadata = to_result(std::move(read));
  if (!metadata) return metadata.error();
  return metadata->pages;
}

Result<FileInfo> inspect_document(const fs::path& input, const std::optional<std::string>& password) {
  return guarded([&]() -> Result<FileInfo> {
    FileInfo info;
    info.path = canonical_path(input);
    struct stat st {};
    // Size and times come from this call on the canonical path, the same path that is opened next.
    // `errno` has to be read before another call can change it.
    if (::stat(info.path.c_str(), &st) != 0) return PdfCoreError::io_errno(errno);
    const InputSourceFile file = open_input_source(info.path);
    // Only refused kinds of file end here. Other opening errors stay in `file` and come out of
    // `read_metadata` below.
    if (file.refused_kind) return input_error(file);

    info.size = static_cast<std::uint64_t>(st.st_size);
    // The field is unsigned, so a time before 1970 becomes 0 instead of wrapping round to a huge
    // number.
    info.modified_secs = st.st_mtim.tv_sec > 0 ? static_cast<std::uint64_t>(st.st_mtim.tv_sec) : 0;
    const std::string file_name = info.path.filename().native();
    // A name that is not valid UTF-8, or a path without a last part, is replaced by the displayed
    // path.
    info.name = !file_name.empty() && is_valid_utf8(file_name) ? file_name : display(info.path);

    if (password) {
      auto metadata = to_result(read_metadata(file, password->c_str()));
      if (!metadata) return metadata.error();
      info.pages = metadata->pages;
      info.lock = LockState::Unlocked;
    } else {
      MetadataResult read = read_metadata(file, nullptr);
      if (auto* error = std::get_if<LibraryError>(&read)) {
        if (!is_password_error(*error)) return from_library_error(*error);
        info.lock = LockState::Locked;
        // An empty password, unlike null, skips the test for encryption. A file with only an owner
        // password thus stays `Locked` but still shows its page count; one that needs a user
        // password fails again, and `pages` keeps its initial value.
        MetadataResult empty = read_metadata(file, "");
        if (auto* metadata = std::get_if<DocumentMetadata>(&empty); metadata && metadata->pages > 0) {
          info.pages = metadata->pages;
        }
      } else {
        info.pages = std::get<DocumentMetadata>(read).pages;
        info.lock = LockState::Unencrypted;
      }
    }

    // Built from the signed seconds and the nanoseconds, so the displayed time is not cut off at
    // 1970 as `modified_secs` is.
    const auto modified = std::chrono::system_clock::time_point(
        std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                      std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    info.modified = format_modified_time(modified);
    info.page_ranges.clear();
    // With no ranges entered yet, every page counts as selected.
    info.selected_pages = info.pages;
    return info;
  });
}

// Gives local time in a fixed English form, whatever the locale, such as "March 5, 2024, 12:07:09
// AM". No time, or one that `localtime_r` cannot convert, gives an empty string.
std::string format_modified_time(std::optional<std::chrono::system_clock::time_point> time) {
  if (!time) return {};
  static constexpr std::array<const char*, 12> months{"January",   "February", "March",    "April",
                                                      "May",       "June",     "July",     "August",
                                                      "September", "October",  "November", "December"};
  const std::time_t seconds = std::chrono::system_clock::to_time_t(*time);
  std::tm local{};
  if (!::localtime_r(&seconds, &local)) return {};
  // Midnight and noon both show as 12: hour 0 gives 12 AM, 12 gives 12 PM and 13 gives 1 PM.
  const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char buffer[96];
  // `tm_mon` counts from 0 and so indexes the table directly; `tm_year` counts from 1900, so 124
  // prints as 2024.
  std::snprintf(buffer, sizeof buffer, "%s %d, %d, %d:%02d:%02d %s", months[static_cast<std::size_t>(local.tm_mon)],
                local.tm_mday, local.tm_year + 1900, hour12, local.tm_min, local.tm_sec,
                local.tm_hour < 12 ? "AM" : "PM");
  return buffer;
}

Result<std::pair<std::string, LockState>> document_summary(const fs::path& path,
                                                           const std::optional<std::string>& password) {
  using Summary = std::pair<std::string, LockState>;
  return guarded([&]() -> Result<Summary> {
    const InputSourceFile input = open_input_source(path);
    if (input.refused_kind) return input_error(input);
    // The first read goes without the password even when one was given, so a file that is not
    // encrypted is reported as `Unencrypted` whatever the caller passed.
    MetadataResult read = read_metadata(input, nullptr);
    if (auto* metadata = std::get_if<DocumentMetadata>(&read)) {
      return Summary{summary_line(*metadata), LockState::Unencrypted};
    }
    const LibraryError& error = std::get<LibraryError>(read);
    if (!is_password_error(error)) return from_library_error(error);
    // A locked file without a password is a normal answer here, not an error; a password that is
    // given but refused does return an error.
    if (!password) return Summary{"Encrypted PDF — enter password to view details", LockState::Locked};
    auto unlocked = to_result(read_metadata(input, password->c_str()));
    if (!unlocked) return unlocked.error();
    return Summary{summary_line(*unlocked), LockState::Unlocked};
  });
}

}  // namespace pdf_core
