#pragma once
// The processors this process may use, which the core's workers and the toolkit's pools are sized
// by.

#include <cstdint>
#include <optional>

namespace os {

// The processors this process may run on (its affinity mask, which taskset or a container may
// narrow), else the ones online; nothing when neither can be read.
std::optional<std::uint64_t> available_processors();

}  // namespace os
