#pragma once
// What a run was given, as its page keeps it from Run to the line the run ends with.

#include <cstddef>
#include <string>

namespace vintrelsheaf {

// What the latest run was given, kept from its Run to its end for the line it ends with (the
// destination or folder it writes, the number of files it works on), whatever the fields show by
// then. A page that has one keeps it as `latest_run`; the reset keeps it with a run still going.
struct RunGiven {
  std::string output;
  std::size_t files = 0;
  bool operator==(const RunGiven&) const = default;
};

}  // namespace vintrelsheaf
