/*
 * Identifies files and guards where output goes. Passwords are looked up by a normalized path
 * text, which works for files that cannot be resolved, while inputs are recognized by device and
 * inode, so another name for the same file still matches. The output checks return an error for
 * the caller to act on and write nothing themselves.
 */
#include "pdf_core/paths.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <vector>

#include "document/text.hpp"

namespace pdf_core {

namespace {

// The component form that PasswordMap keys compare by.
std::string path_key(const fs::path& path) {
  std::string key;
  bool first = true;
  for (const auto& part : path) {
    const std::string& text = part.native();
    const bool leading = first;
    first = false;
    // Drops the empty part a trailing slash leaves and inner dots, so "/a//b/./c/" becomes
    // "/a/b/c". A leading dot and every ".." stay, which keeps "./a" and "a" as different keys.
    if (text.empty() || (text == "." && !leading)) continue;
    // The root part is itself a slash and must not get a second one.
    if (!key.empty() && key.back() != '/') key += '/';
    key += text;
  }
  return key;
}

}  // namespace

// Falls back to the path as given when it cannot be resolved, for instance because the file does
// not exist.
fs::path canonical_path(fs::path path) {
  try {
    std::error_code error;
    fs::path resolved = fs::canonical(path, error);
    if (!error) return resolved;
  } catch (const std::bad_alloc&) {
  }
  return path;
}

void PasswordMap::insert(const fs::path& path, std::string password) {
  // An existing entry keeps its first path; the assignment below replaces its password, so the
  // last insert wins.
  auto [it, inserted] = entries_.try_emplace(path_key(path), Entry{path, {}});
  it->second.password = std::move(password);
}

const std::string* PasswordMap::find(const fs::path& path) const {
  const auto it = entries_.find(path_key(path));
  return it == entries_.end() ? nullptr : &it->second.password;
}

std::optional<std::string> lookup_password(const PasswordMap& map, const fs::path& path) {
  const fs::path canonical = canonical_path(path);
  if (map.empty()) return std::nullopt;
  // Keys are stored as inserted, without resolving links, so the resolved path is tried first and
  // then the caller's own spelling.
  if (const std::string* hit = map.find(canonical)) return *hit;
  if (const std::string* hit = map.find(path)) return *hit;
  return std::nullopt;
}

bool path_exists(const fs::path& path) {
  // The error code form reports a failed query as false instead of throwing.
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  return !error && fs::exists(status);
}

std::string file_stem_or_default(const fs::path& path) {
  // The last component that names something, as a plain "a/b/." names "b".
  std::vector<std::string> parts;
  for (const auto& part : path) {
    if (part.empty() || part == ".") continue;
    parts.push_back(part.native());
  }
  if (parts.empty()) return "document";
  const std::string& last = parts.back();
  // These name no file to borrow a name from, so the default is used.
  if (last == ".." || (path.has_root_directory() && parts.size() == 1 && last == "/")) return "document";
  // Only the last extension goes: "a.tar.gz" gives "a.tar".
  std::string stem = fs::path(last).stem().native();
  if (stem.empty() || !is_valid_utf8(stem)) return "document";
  return stem;
}

VoidResult check_output_path(const fs::path& path, bool overwrite) {
  return guarded([&]() -> VoidResult {
    if (!overwrite && path_exists(path)) {
      return PdfCoreError::other("output file already exists: " + display(path));
    }
    return {};
  });
}

std::optional<RunInputs::FileId> RunInputs::id_of(const fs::path& path) {
  struct stat info {};
  // stat follows symbolic links, so a link and its target share one id.
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

RunInputs::RunInputs(const std::vector<fs::path>& inputs) {
  ids_.reserve(inputs.size());
  for (const fs::path& input : inputs) {
    // Inputs that cannot be queried are left out.
    if (const auto id = id_of(input)) ids_.push_back(*id);
  }
  // contains uses a binary search, which needs the ids sorted.
  std::sort(ids_.begin(), ids_.end());
}

bool RunInputs::contains(const fs::path& path) const {
  const auto id = id_of(path);
  // An output that does not exist yet has no id and so matches no input.
  return id && std::binary_search(ids_.begin(), ids_.end(), *id);
}

VoidResult refuse_output_over_input(const fs::path& output, const RunInputs& inputs) {
  return guarded([&]() -> VoidResult {
    if (inputs.contains(output))
      return PdfCoreError::other("output file would replace an input file: " + display(output));
    return {};
  });
}

VoidResult refuse_outputs_over_inputs(const std::vector<fs::path>& outputs, const std::vector<fs::path>& inputs) {
  return guarded([&]() -> VoidResult {
    // The input ids are gathered once for all outputs; the first refusal ends the loop.
    const RunInputs known(inputs);
    for (const fs::path& output : outputs) {
      if (auto refused = refuse_output_over_input(output, known); !refused) return refused;
    }
    return {};
  });
}

Result<fs::path> join_output_path(const fs::path& directory, std::string name) {
  return guarded([&]() -> Result<fs::path> {
    // The name must be a single component: a slash could lead elsewhere, and joining "/x" would
    // discard the directory altogether. A null character would cut the path short in system calls.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
      return PdfCoreError::other("output file name '" + utf8_lossy(name) + "' would leave the output directory");
    }
    return directory / name;
  });
}

std::string display(const fs::path& path) { return utf8_lossy(path.native()); }

}  // namespace pdf_core
