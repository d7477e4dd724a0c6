// The callbacks g++ inserts with -fsanitize-coverage=trace-pc,trace-cmp. This file itself is built
// without that flag: a callback that called itself would never return.

#include "coverage.hpp"

#include <sys/mman.h>

#include <array>
#include <cstring>
#include <new>

namespace fuzz {
namespace {

std::array<std::uint8_t, coverage_map_size> hits;

struct Seen {
  std::array<std::uint8_t, coverage_map_size> classes;  // hit-count classes reached, one bit each
  std::size_t features = 0;
};
Seen own_seen;
Seen* seen = &own_seen;
thread_local std::uintptr_t previous_block = 0;

// Recent comparison constants; a small ring, since only their variety matters.
constexpr std::size_t constant_slots = 64;
std::array<std::uint64_t, constant_slots> constants;
std::array<std::uint8_t, constant_slots> constant_sizes;
std::size_t constant_count = 0;

// Hit counts grouped as 1, 2, 3, 4-7, 8-15, 16-31, 32-127, 128+: a loop that runs a few more times
// is new behaviour, one that runs 1000 instead of 1001 times is not.
std::uint8_t count_class(std::uint8_t count) {
  if (count <= 3) return static_cast<std::uint8_t>(1u << (count - 1));
  if (count < 8) return 8;
  if (count < 16) return 16;
  if (count < 32) return 32;
  if (count < 128) return 64;
  return 128;
}

void note_constant(std::uint64_t value, std::uint8_t size) {
  // Zero and one are compared against everywhere and already in every input.
  if (value <= 1) return;
  const std::size_t slot = (value * 0x9E3779B97F4A7C15ULL >> 58) % constant_slots;
  constants[slot] = value;
  constant_sizes[slot] = size;
  ++constant_count;
}

}  // namespace

void reset_coverage() { hits.fill(0); }

std::size_t merge_new_coverage() {
  std::size_t found = 0;
  const auto* words = reinterpret_cast<const std::uint64_t*>(hits.data());
  for (std::size_t w = 0; w < coverage_map_size / 8; ++w) {
    if (words[w] == 0) continue;
    for (std::size_t i = w * 8; i < w * 8 + 8; ++i) {
      if (hits[i] == 0) continue;
      const std::uint8_t cls = count_class(hits[i]);
      if ((seen->classes[i] & cls) == 0) {
        seen->classes[i] |= cls;
        ++found;
      }
    }
  }
  seen->features += found;
  return found;
}

std::size_t coverage_features() { return seen->features; }

void share_seen_coverage() {
  void* memory = ::mmap(nullptr, sizeof(Seen), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;  // each child then starts from nothing, which still works
  seen = new (memory) Seen(*seen);
}

std::vector<std::string> take_compared_constants() {
  std::vector<std::string> out;
  if (constant_count == 0) return out;
  for (std::size_t i = 0; i < constant_slots; ++i) {
    if (constant_sizes[i] == 0) continue;
    std::string raw(constant_sizes[i], '\0');
    std::memcpy(raw.data(), &constants[i], constant_sizes[i]);
    out.push_back(raw);
    out.push_back(std::to_string(constants[i]));
    constant_sizes[i] = 0;
  }
  constant_count = 0;
  return out;
}

}  // namespace fuzz

extern "C" {

void __sanitizer_cov_trace_pc() {
  const auto block = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  const auto index = (block ^ fuzz::previous_block) % fuzz::coverage_map_size;
  auto& count = fuzz::hits[index];
  if (count != 255) ++count;
  fuzz::previous_block = block >> 1;
}

void __sanitizer_cov_trace_cmp1(std::uint8_t, std::uint8_t) {}
void __sanitizer_cov_trace_cmp2(std::uint16_t, std::uint16_t) {}
void __sanitizer_cov_trace_cmp4(std::uint32_t, std::uint32_t) {}
void __sanitizer_cov_trace_cmp8(std::uint64_t, std::uint64_t) {}
void __sanitizer_cov_trace_cmpf(float, float) {}
void __sanitizer_cov_trace_cmpd(double, double) {}

// The first operand of a const_cmp is the constant the code holds.
void __sanitizer_cov_trace_const_cmp1(std::uint8_t constant, std::uint8_t) { fuzz::note_constant(constant, 1); }
void __sanitizer_cov_trace_const_cmp2(std::uint16_t constant, std::uint16_t) { fuzz::note_constant(constant, 2); }
void __sanitizer_cov_trace_const_cmp4(std::uint32_t constant, std::uint32_t) { fuzz::note_constant(constant, 4); }
void __sanitizer_cov_trace_const_cmp8(std::uint64_t constant, std::uint64_t) { fuzz::note_constant(constant, 8); }

// cases[0] is the number of cases, cases[1] the width in bits, then the case values.
void __sanitizer_cov_trace_switch(std::uint64_t, std::uint64_t* cases) {
  const auto size = static_cast<std::uint8_t>(cases[1] / 8);
  for (std::uint64_t i = 0; i < cases[0] && i < 8; ++i) fuzz::note_constant(cases[2 + i], size);
}

}  // extern "C"
