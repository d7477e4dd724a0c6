// Not a target to fuzz: the input names how its run ends, so that a test can check what the
// driver does for every way a run can end (driver_endings_test.sh). Any other input runs clean.

#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "driver/fuzz_target.hpp"

namespace {

// Kept out of the optimiser's sight, so that each fault happens as written.
volatile int sink = 0;
int* volatile unmapped = reinterpret_cast<int*>(std::uintptr_t{16});
volatile int largest = INT_MAX;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The run has files of its own, as the PDF targets' runs have.
  std::ofstream(fuzz::scratch_directory() / "work") << input;
  if (input == "use after free") {
    char* bytes = new char[4];
    delete[] bytes;
    sink = bytes[sink];
  } else if (input == "signed overflow") {
    sink = largest + 1;
  } else if (input == "segmentation fault") {
    *unmapped = 1;
  } else if (input == "trap") {
    __builtin_trap();
  } else if (input == "user signal") {
    std::raise(SIGUSR1);
  } else if (input == "exception") {
    throw std::runtime_error("thrown on purpose");
  } else if (input == "abort") {
    std::abort();
  } else if (input == "finding") {
    fuzz::finding("the input asked for a finding");
  }
  return 0;
}
