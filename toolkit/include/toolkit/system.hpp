// Operating-system services the runtime and its programs use.
#pragma once

#include <filesystem>
#include <optional>

namespace toolkit {

// The directory holding the running executable, or nothing when the system cannot tell.
std::optional<std::filesystem::path> executable_directory();

// Ends the process at once with `status`: standard output and standard error are flushed,
// nothing else runs (no destructors, no exit handlers, other threads stop where they are).
[[noreturn]] void exit_process(int status);

}  // namespace toolkit
