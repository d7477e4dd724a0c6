#pragma once
// Passwords by path, and the small path helpers the operations share.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf_core/error.hpp"

namespace pdf_core {

namespace fs = std::filesystem;

// The absolute path with every symbolic link, "." and ".." resolved; the path unchanged when the
// file system cannot resolve it.
fs::path canonical_path(fs::path path);

// Passwords by file path. Keys compare as paths, component by component: repeated separators, a
// trailing separator and interior "." components make no difference.
class PasswordMap {
 public:
  void insert(const fs::path& path, std::string password);
  const std::string* find(const fs::path& path) const;
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  bool operator==(const PasswordMap&) const = default;

 private:
  struct Entry {
    fs::path path;
    std::string password;
    bool operator==(const Entry&) const = default;
  };
  std::unordered_map<std::string, Entry> entries_;
};

// The password stored for a path: under its canonical form first, then under the path as given.
std::optional<std::string> lookup_password(const PasswordMap& map, const fs::path& path);

// True when the file system gives metadata for the path (following links); errors count as absence.
bool path_exists(const fs::path& path);

// The file name without its last extension, or "document" when there is none or it is not UTF-8.
std::string file_stem_or_default(const fs::path& path);

// Fails with "output file already exists: {}" when overwrite is off and the path exists.
VoidResult check_output_path(const fs::path& path, bool overwrite);

// The directory joined with a plain file name. A name that is empty, absolute, holds a path
// separator or is "." or ".." would leave the directory and is refused.
Result<fs::path> join_output_path(const fs::path& directory, std::string name);

// The input files of a run, recognised in an output path however either is spelled: through
// symbolic links, hard links, "." and "..". A file is known by its device and inode.
class RunInputs {
 public:
  explicit RunInputs(const std::vector<fs::path>& inputs);
  // True when the path names an existing file that is one of the inputs.
  bool contains(const fs::path& path) const;

 private:
  struct FileId {
    std::uint64_t device;
    std::uint64_t inode;
    auto operator<=>(const FileId&) const = default;
  };
  static std::optional<FileId> id_of(const fs::path& path);
  std::vector<FileId> ids_;  // sorted
};

// Fails with "output file would replace an input file: {}" (the output path) when the output is
// one of the run's inputs. Every operation asks this before it creates or writes anything, with
// overwrite on or off and whatever part of that input it takes: an output is written into a fresh
// document, so what it leaves of the input's own catalog (bookmarks, form, attachments, names) and
// whatever pages it leaves out would be lost with the file it replaces.
VoidResult refuse_output_over_input(const fs::path& output, const RunInputs& inputs);

// The same for every output of a run, in their order: the first that is one of the inputs.
VoidResult refuse_outputs_over_inputs(const std::vector<fs::path>& outputs, const std::vector<fs::path>& inputs);

// The path as display text.
std::string display(const fs::path& path);

}  // namespace pdf_core
