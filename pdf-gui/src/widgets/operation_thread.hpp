#pragma once
// The thread a run's operation works on: its own, detached, with a 2 MiB stack, because the
// core's workers and qpdf's recursion count on that much whatever the process default is.

#include <cstddef>
#include <optional>
#include <string>

#include "toolkit/unique_function.hpp"

namespace vintrelsheaf {

inline constexpr std::size_t operation_stack_size = 2 * 1024 * 1024;

// Starts `body` on a new detached thread with the operation stack. When the system refuses the
// thread, `body` is destroyed without being called and the refusal's text comes back.
std::optional<std::string> start_operation_thread(toolkit::UniqueFunction<void()> body);

// How a stream starts its operation thread; tests put a refusing one in its place.
using OperationThreadStarter = std::optional<std::string> (*)(toolkit::UniqueFunction<void()>);

}  // namespace vintrelsheaf
