#pragma once
// Files built into a program when it is compiled (toolkit_embed_files, toolkit/cmake/
// embed_files.cmake), so that it reads none of them at run time.

#include <span>
#include <string_view>

namespace toolkit {

struct EmbeddedFile {
  std::string_view name;                 // "chevron_down.svg"
  std::span<const unsigned char> bytes;  // the file's bytes; they live as long as the process
};

// The bytes of the file called `name` among `files`, empty when there is no such file.
inline std::span<const unsigned char> find_embedded_file(std::span<const EmbeddedFile> files, std::string_view name) {
  for (const EmbeddedFile& file : files) {
    if (file.name == name) return file.bytes;
  }
  return {};
}

}  // namespace toolkit
