#pragma once
// Reading input files safely: only regular files, whole and never more than memory can hold, or
// in place, a few blocks at a time, for qpdf to read only what it needs.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "pdf_core/reader.hpp"

class InputSource;

namespace pdf_core {

enum class OpenFailure { None, NotRegular, TooLarge, System };

struct OpenedFile {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, &std::fclose};
  std::uint64_t size = 0;
  OpenFailure failure = OpenFailure::None;
  int error_number = 0;
};

// Opens a regular file for reading; FIFOs, devices and directories are refused, as are files
// larger than the machine's memory.
OpenedFile open_input_file(const std::filesystem::path& path);

// The failure as the core reports it: `Io` for refused kinds of file, else the library's I/O
// error (which becomes `Pdf`).
LibraryError open_failure_error(const std::filesystem::path& path, const OpenedFile& opened);
bool open_failure_is_io(const OpenedFile& opened);

// Reads the rest of an opened file.
bool read_all(OpenedFile& opened, std::string& bytes);

// A whole input file, or why it could not be read: `refused_kind` marks FIFOs, devices,
// directories and files too large for memory, which callers report as `Io`; other failures are
// the library's I/O error.
struct InputFile {
  std::string bytes;
  std::optional<LibraryError> error;
  bool refused_kind = false;
};
InputFile read_input_file(const std::filesystem::path& path);

// An input file opened for qpdf to read in place: it reads blocks of the file as it asks for
// them and keeps only the last few, so reading a few objects of a large file costs a few reads
// and little memory. Refused and failed opens are reported as by `read_input_file`.
struct InputSourceFile {
  std::shared_ptr<InputSource> source;
  std::optional<LibraryError> error;
  bool refused_kind = false;
};
InputSourceFile open_input_source(const std::filesystem::path& path);

}  // namespace pdf_core
