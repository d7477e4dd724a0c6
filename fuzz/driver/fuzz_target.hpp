#pragma once
// What a fuzz target defines and may call. The entry point has libFuzzer's name and signature, so
// a target also links with a clang -fsanitize=fuzzer build unchanged.

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// Reports that the input broke a property the target checks (not a sanitizer's report) and ends
// the process the way a crash does, so the input is kept and can be minimised. `what` names the
// property without input-specific numbers: the minimiser keeps only inputs with the same text.
[[noreturn]] void finding(const char* what);

// A directory of this process's own for the files a target writes, on a memory file system where
// there is one (the code under test syncs what it writes), or below $VINTRELSHEAF_FUZZ_SCRATCH_BASE
// when set; removed when the process ends, also by a finding, a sanitizer's report, a time or
// memory limit, or SIGINT, SIGTERM or SIGHUP.
const std::filesystem::path& scratch_directory();

}  // namespace fuzz
