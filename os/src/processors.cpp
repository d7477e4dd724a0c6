/*
 * Counts usable processors, asking the scheduler first and sysconf second, so a mask too large for
 * cpu_set_t can still yield a number.
 */
#include "os/processors.hpp"

#include <sched.h>
#include <unistd.h>

namespace os {

std::optional<std::uint64_t> available_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<std::uint64_t>(CPU_COUNT(&set));
  }
  if (const long online = ::sysconf(_SC_NPROCESSORS_ONLN); online > 0) return static_cast<std::uint64_t>(online);
  return std::nullopt;
}

}  // namespace os
