// Operating-system services the runtime and its programs use.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

namespace toolkit {

// The directory holding the running executable, or nothing when the system cannot tell.
std::optional<std::filesystem::path> executable_directory();

// Ends the process at once with `status`: standard output and standard error are flushed,
// nothing else runs (no destructors, no exit handlers, other threads stop where they are).
[[noreturn]] void exit_process(int status);

// The number of processors this process may run on (at least 1).
std::size_t available_parallelism();

}  // namespace toolkit
