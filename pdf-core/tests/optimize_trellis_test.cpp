// The pieces of the JPEG encoder's own quantiser: the forward transform, the Huffman code
// lengths its rates come from, and the trellis's choice within a block.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "operations/optimize/jpeg_trellis.hpp"

namespace pdf_core {
namespace {

// The entropy coder's order, written out as JPEG files define it.
constexpr int zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                            41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                            30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

TEST(OptimizeTrellis, ForwardDctIsTheOrthonormalTransform) {
  const double pi = std::acos(-1.0);
  struct Case {
    std::string name;
    std::vector<float> samples;  // 64, natural order
    std::vector<float> expected;
  };
  std::vector<Case> cases;
  {
    Case flat{"flat", std::vector<float>(64, -37.0F), std::vector<float>(64, 0.0F)};
    flat.expected[0] = -296.0F;  // eight times the mean
    cases.push_back(flat);
  }
  // A basis pattern gives its own coefficient alone: rows and columns must not be swapped.
  for (auto [u, v] : {std::pair{3, 0}, std::pair{0, 5}, std::pair{1, 6}, std::pair{7, 7}}) {
    Case basis{"basis " + std::to_string(u) + "," + std::to_string(v), std::vector<float>(64),
               std::vector<float>(64, 0.0F)};
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        basis.samples[static_cast<std::size_t>(y * 8 + x)] =
            static_cast<float>(40 * std::cos((2 * x + 1) * u * pi / 16) * std::cos((2 * y + 1) * v * pi / 16));
      }
    }
    // The transform being orthonormal, the coefficient is the pattern's norm.
    double energy = 0;
    for (float s : basis.samples) energy += double{s} * s;
    basis.expected[static_cast<std::size_t>(v * 8 + u)] = static_cast<float>(std::sqrt(energy));
    cases.push_back(basis);
  }
  for (const Case& c : cases) {
    float coefficients[64];
    forward_dct(c.samples.data(), coefficients);
    for (std::size_t i = 0; i < 64; ++i) EXPECT_NEAR(coefficients[i], c.expected[i], 1e-3) << c.name << " at " << i;
  }
  // Any block keeps its energy (what makes the trellis's error the pixels' error).
  float samples[64], coefficients[64];
  std::uint32_t seed = 12345;
  double before = 0, after = 0;
  for (float& s : samples) {
    seed = seed * 1664525u + 1013904223u;
    s = static_cast<float>(seed >> 24) - 128.0F;
    before += double{s} * s;
  }
  forward_dct(samples, coefficients);
  for (float c : coefficients) after += double{c} * c;
  EXPECT_NEAR(after, before, before * 1e-5);
}

TEST(OptimizeTrellis, HuffmanCodeLengthsFitJpegTables) {
  struct Case {
    std::string name;
    std::vector<std::pair<int, std::uint32_t>> counts;  // symbol, count
  };
  std::vector<Case> cases = {
      {"one symbol", {{0x01, 7}}},
      {"two symbols", {{0x00, 1}, {0xF0, 1000}}},
      {"skewed", {{0x00, 100000}, {0x01, 50000}, {0x02, 3}, {0x11, 1}, {0xF0, 1}}},
  };
  Case uniform{"all 256 alike", {}};
  for (int i = 0; i < 256; ++i) uniform.counts.push_back({i, 5});
  cases.push_back(uniform);
  // Fibonacci counts make the unlimited code 40 bits deep: lengths must be cut to 16.
  Case deep{"Fibonacci", {}};
  std::uint32_t a = 1, b = 1;
  for (int i = 0; i < 40; ++i) {
    deep.counts.push_back({i * 3, a});
    const std::uint32_t next = a + b;
    a = b;
    b = next;
  }
  cases.push_back(deep);
  for (const Case& c : cases) {
    SymbolCounts counts{};
    for (auto [symbol, count] : c.counts) counts[static_cast<std::size_t>(symbol)] = count;
    const auto lengths = huffman_code_lengths(counts);
    double kraft = 0;
    for (std::size_t i = 0; i < 256; ++i) {
      EXPECT_EQ(lengths[i] != 0, counts[i] != 0) << c.name << " symbol " << i;
      EXPECT_LE(lengths[i], 16) << c.name;
      if (lengths[i]) kraft += std::ldexp(1.0, -lengths[i]);
      for (std::size_t j = 0; j < 256; ++j) {
        if (counts[i] != 0 && counts[j] != 0 && counts[i] > counts[j]) {
          EXPECT_LE(lengths[i], lengths[j]) << c.name;
        }
      }
    }
    // A prefix code that leaves the all-ones code unused; with room for nothing more.
    EXPECT_LE(kraft, 1.0 - std::ldexp(1.0, -16)) << c.name;
    EXPECT_GE(kraft, 0.5) << c.name;
  }
}

// The block's squared error in steps of its first AC coefficient plus lambda times the bits of
// its AC symbols: what the trellis minimises, counted here from the block it chose.
double block_cost(const float* coefficients, const QuantSteps& steps, const AcRates& rates, const std::int16_t* q) {
  double error = 0;
  for (std::size_t i = 1; i < 64; ++i) {
    const double e = (coefficients[i] - q[i] * steps.step[i]) / steps.step[1];
    error += e * e;
  }
  double bits = 0;
  int run = 0, last = 0;
  for (int k = 1; k < 64; ++k) {
    const int v = std::abs(q[zigzag[k]]);
    if (v == 0) {
      ++run;
      continue;
    }
    int size = 0;
    while (v >> size) ++size;
    bits += (run / 16) * rates.zero_run_bits + rates.value_bits[run % 16][size];
    run = 0;
    last = k;
  }
  if (last < 63) bits += rates.end_of_block_bits;
  return error + trellis_block_lambda(coefficients) * bits;
}

TEST(OptimizeTrellis, BlockChoiceIsTheCheapestOfItsCandidates) {
  // Rates of a plausible image: short runs and small values are common.
  SymbolCounts counts{};
  counts[0x00] = 4000;
  counts[0xF0] = 20;
  for (int run = 0; run < 16; ++run) {
    for (int size = 1; size <= 10; ++size) {
      const int rarity = run + 2 * size;
      counts[static_cast<std::size_t>(run << 4 | size)] = rarity < 32 ? 60000u >> rarity : 0;
    }
  }
  const AcRates rates = ac_rates(counts);

  struct Case {
    std::string name;
    std::vector<std::pair<int, float>> steps_at;  // zigzag position, value in its own steps
    float dc = 0;
    bool thinned = false;  // fewer non-zero values than rounding gives, on the flat table
  };
  std::vector<Case> cases = {
      {"empty", {}, 301},
      {"lone small coefficient at the end", {{63, 0.7F}}, -40, true},
      {"lone small coefficient at the start", {{1, 0.7F}}, 0, true},
      {"runs of more than 16 and 32 zeros", {{1, 3.2F}, {19, -1.4F}, {56, 0.9F}}},
      {"values just past powers of two", {{1, 2.2F}, {2, -4.3F}, {3, 8.4F}, {5, 1.6F}, {9, -16.45F}}},
      {"large values", {{1, 300}, {2, -120}, {4, 77.7F}, {10, 40}, {30, -12.5F}}},
  };
  Case busy{"every coefficient", {}};
  for (int k = 1; k < 64; ++k) busy.steps_at.push_back({k, static_cast<float>((k * 37) % 17 - 8) * 0.45F});
  cases.push_back(busy);
  Case tail{"many values near one step", {}, 0, true};
  for (int k = 1; k < 64; ++k)
    tail.steps_at.push_back({k, (k % 2 ? 1 : -1) * (0.55F + 0.02F * static_cast<float>(k % 9))});
  cases.push_back(tail);
  // Blocks where many choices are close calls: sparse values of up to five steps, some far apart.
  std::uint32_t seed = 2463534242u;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  };
  for (int b = 0; b < 200; ++b) {
    Case random{"random block " + std::to_string(b), {}};
    const std::uint32_t density = 2 + next() % 30;
    for (int k = 1; k < 64; ++k) {
      if (next() % 64 >= density) continue;
      const float magnitude = static_cast<float>(next() % 5000) / 1000.0F;
      random.steps_at.push_back({k, next() % 2 ? magnitude : -magnitude});
    }
    cases.push_back(random);
  }

  unsigned int flat[64], sloped[64];
  for (std::size_t i = 0; i < 64; ++i) {
    flat[i] = 12;
    sloped[i] = 4 + static_cast<unsigned int>(i);  // finer at low frequencies
  }
  for (const unsigned int* table : {flat, sloped}) {
    const QuantSteps steps = quant_steps(table);
    const std::string which = table == flat ? " (flat table)" : " (sloped table)";
    for (const Case& c : cases) {
      float coefficients[64] = {};
      coefficients[0] = c.dc;
      for (auto [k, v] : c.steps_at) coefficients[zigzag[k]] = v * steps.step[zigzag[k]];
      std::int16_t chosen[64], rounded[64];
      trellis_quantise_block(coefficients, steps, rates, chosen);
      round_quantise_block(coefficients, steps, rounded);
      const std::string name = c.name + which;
      EXPECT_EQ(chosen[0], rounded[0]) << name << ": DC is rounded";
      const double cost = block_cost(coefficients, steps, rates, chosen);
      EXPECT_LE(cost, block_cost(coefficients, steps, rates, rounded) + 1e-3) << name;
      if (c.thinned && table == flat) {
        EXPECT_GT(std::count(chosen, chosen + 64, 0), std::count(rounded, rounded + 64, 0)) << name;
      }
      // No single coefficient changed to zero, to its rounded value or to the value below is
      // cheaper: the choice is the best of the candidates, wherever the block ends.
      for (int k = 1; k < 64; ++k) {
        const int n = zigzag[k];
        const float magnitude = std::fabs(coefficients[n]) / steps.step[n];
        const int near = static_cast<int>(std::floor(magnitude + 0.5F));
        EXPECT_LE(std::abs(chosen[n]), near) << name << ": never above the rounded value";
        for (int alternative : {0, near, near - 1}) {
          if (alternative < 0) continue;
          std::int16_t changed[64];
          std::copy(chosen, chosen + 64, changed);
          changed[n] = static_cast<std::int16_t>(coefficients[n] < 0 ? -alternative : alternative);
          EXPECT_GE(block_cost(coefficients, steps, rates, changed), cost - 1e-3)
              << name << ": position " << k << " as " << alternative;
        }
      }
    }
  }
}

}  // namespace
}  // namespace pdf_core
