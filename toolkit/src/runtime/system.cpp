/*
 * Finds the running program's directory through Linux's /proc, and ends the process without exit
 * handlers or static destructors.
 */
#include "toolkit/system.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <system_error>

namespace toolkit {

std::optional<std::filesystem::path> executable_directory() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !exe.has_parent_path()) return std::nullopt;
  return exe.parent_path();
}

void exit_process(int status) {
  std::cout.flush();
  std::cerr.flush();
  // `_Exit` needn't flush buffered output, so it is all written out beforehand.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace toolkit
