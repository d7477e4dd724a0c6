#pragma once
// What the instrumented code reports while it runs one input: a map of hit counts over pairs of
// consecutive basic blocks, and constants that it compared input-derived values against.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

inline constexpr std::size_t coverage_map_size = std::size_t{1} << 16;

// Clears the hit counts before a run.
void reset_coverage();
// Folds the last run's hit counts into the ones seen so far; the number of (block pair, hit-count
// class) features the run was the first to reach.
std::size_t merge_new_coverage();
// Features seen so far.
std::size_t coverage_features();
// Moves what has been seen into memory that child processes forked later share with this one, so
// that each child goes on from what the ones before it reached.
void share_seen_coverage();

// Constants the code compared against since the last call, as byte strings in the forms an
// input may hold them (raw little-endian and decimal text); drained by each call.
std::vector<std::string> take_compared_constants();

}  // namespace fuzz
