#include "operations/optimize/jpeg_trellis.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pdf_core {

namespace {

// Natural index of each coefficient in the order the entropy coder visits them: the zigzag
// walk over the anti-diagonals, starting at DC.
constexpr std::array<std::uint8_t, 64> make_zigzag() {
  std::array<std::uint8_t, 64> order{};
  int k = 0;
  for (int d = 0; d < 15; ++d) {
    const int low = d < 8 ? 0 : d - 7;
    const int high = d < 8 ? d : 7;
    for (int i = 0; i <= high - low; ++i) {
      const int row = d % 2 == 0 ? high - i : low + i;  // even diagonals run upwards
      order[static_cast<std::size_t>(k++)] = static_cast<std::uint8_t>(row * 8 + (d - row));
    }
  }
  return order;
}
constexpr std::array<std::uint8_t, 64> zigzag = make_zigzag();

// Values of AC coefficients have at most 10 bits at 8 bits a sample, DC differences 11.
constexpr int max_ac_value = 1023;
constexpr int max_dc_value = 2047;

int bit_length(int magnitude) {
  int bits = 0;
  while (magnitude != 0) ++bits, magnitude >>= 1;
  return bits;
}

std::int16_t rounded(float value, float inverse_step, int limit) {
  const float magnitude = std::min(std::floor(std::fabs(value) * inverse_step + 0.5F), static_cast<float>(limit));
  const auto q = static_cast<std::int16_t>(magnitude);
  return value < 0 ? static_cast<std::int16_t>(-q) : q;
}

// cos(k pi / 16) for k = 0..7.
struct Cosines {
  float of[8];
  Cosines() {
    const double pi = std::acos(-1.0);
    for (int k = 0; k < 8; ++k) of[k] = static_cast<float>(std::cos(k * pi / 16));
  }
};
const Cosines cosines;

// The orthonormal 8-point DCT of each of the eight columns of `b`, in place. A column's samples
// x0..x7 meet their mirror images first: the even coefficients depend only on the sums
// x(n) + x(7 - n), the odd ones only on the differences, which halves the products; each step
// works on a whole row, so eight columns go at once.
void dct_columns(float (&b)[8][8]) {
  const float* c = cosines.of;
  const float half = 0.5F, dc = 0.35355339F;  // sqrt(1 / 8)
  float sum[4][8], difference[4][8];
  for (int n = 0; n < 4; ++n) {
    for (int x = 0; x < 8; ++x) {
      sum[n][x] = b[n][x] + b[7 - n][x];
      difference[n][x] = b[n][x] - b[7 - n][x];
    }
  }
  for (int x = 0; x < 8; ++x) {
    // The sums are again symmetric (coefficients 0 and 4) or antisymmetric (2 and 6) about
    // their middle.
    const float e0 = sum[0][x] + sum[3][x], e1 = sum[1][x] + sum[2][x];
    const float f0 = sum[0][x] - sum[3][x], f1 = sum[1][x] - sum[2][x];
    const float d0 = difference[0][x], d1 = difference[1][x], d2 = difference[2][x], d3 = difference[3][x];
    b[0][x] = dc * (e0 + e1);
    b[4][x] = half * c[4] * (e0 - e1);
    b[2][x] = half * (c[2] * f0 + c[6] * f1);
    b[6][x] = half * (c[6] * f0 - c[2] * f1);
    // cos((2n + 1) u pi / 16) for odd u, folded into the first quadrant.
    b[1][x] = half * (c[1] * d0 + c[3] * d1 + c[5] * d2 + c[7] * d3);
    b[3][x] = half * (c[3] * d0 - c[7] * d1 - c[1] * d2 - c[5] * d3);
    b[5][x] = half * (c[5] * d0 - c[1] * d1 + c[7] * d2 + c[3] * d3);
    b[7][x] = half * (c[7] * d0 - c[5] * d1 + c[3] * d2 - c[1] * d3);
  }
}

void transpose(float (&b)[8][8]) {
  for (int i = 0; i < 8; ++i) {
    for (int j = i + 1; j < 8; ++j) std::swap(b[i][j], b[j][i]);
  }
}

// The lambda of a block of AC energy `energy` (mean squared AC coefficient).
struct LambdaRule {
  float numerator = static_cast<float>(std::exp2(trellis_lambda_log_scale1));
  float offset = static_cast<float>(std::exp2(trellis_lambda_log_scale2));
  float operator()(float energy) const { return numerator / (offset + energy); }
};
const LambdaRule block_lambda;

// The samples of one MCU of 16 x 16 pixels: four luma blocks (left to right, then top to
// bottom) and one block each of Cb and Cr, every one level-shifted. Pixels past the image's
// right or bottom edge repeat its last column or row.
struct McuSamples {
  float luma[4][64];
  float cb[64];
  float cr[64];
};

void mcu_samples(const unsigned char* rgb, std::uint32_t width, std::uint32_t height, std::uint32_t mcu_x,
                 std::uint32_t mcu_y, McuSamples& out) {
  const std::size_t stride = std::size_t{width} * 3;
  std::size_t columns[16];
  for (std::uint32_t i = 0; i < 16; ++i) columns[i] = std::size_t{std::min(mcu_x * 16 + i, width - 1)} * 3;
  float sum_r[64] = {}, sum_g[64] = {}, sum_b[64] = {};
  for (std::uint32_t py = 0; py < 16; ++py) {
    const unsigned char* row = rgb + std::size_t{std::min(mcu_y * 16 + py, height - 1)} * stride;
    float* const luma[2] = {out.luma[(py / 8) * 2] + (py % 8) * 8, out.luma[(py / 8) * 2 + 1] + (py % 8) * 8};
    const std::size_t chroma_row = (py / 2) * 8;
    for (std::uint32_t px = 0; px < 16; ++px) {
      const unsigned char* p = row + columns[px];
      const float r = p[0], g = p[1], b = p[2];
      luma[px / 8][px % 8] = 0.29900F * r + 0.58700F * g + 0.11400F * b - 128.0F;
      const std::size_t c = chroma_row + px / 2;
      sum_r[c] += r;
      sum_g[c] += g;
      sum_b[c] += b;
    }
  }
  // Linear, so the mean of four pixels' chroma is the chroma of their mean colour.
  for (std::size_t i = 0; i < 64; ++i) {
    out.cb[i] = 0.25F * (-0.16874F * sum_r[i] - 0.33126F * sum_g[i] + 0.50000F * sum_b[i]);
    out.cr[i] = 0.25F * (0.50000F * sum_r[i] - 0.41869F * sum_g[i] - 0.08131F * sum_b[i]);
  }
}

// Walks the image MCU by MCU, in every `row_step`th row of MCUs, and hands every block that the
// planes hold to `block` with its component (0 luma, 1 Cb, 2 Cr) and its place.
template <class BlockFunction>
void for_each_block(const unsigned char* rgb, std::uint32_t width, std::uint32_t height,
                    const CoefficientPlane* planes, std::uint32_t row_step, BlockFunction&& block) {
  McuSamples samples;
  float coefficients[64];
  for (std::uint32_t my = 0; my < planes[1].height_in_blocks; my += row_step) {
    for (std::uint32_t mx = 0; mx < planes[1].width_in_blocks; ++mx) {
      mcu_samples(rgb, width, height, mx, my, samples);
      for (std::uint32_t i = 0; i < 4; ++i) {
        const std::uint32_t bx = mx * 2 + i % 2, by = my * 2 + i / 2;
        if (bx >= planes[0].width_in_blocks || by >= planes[0].height_in_blocks) continue;
        forward_dct(samples.luma[i], coefficients);
        block(0, bx, by, coefficients);
      }
      forward_dct(samples.cb, coefficients);
      block(1, mx, my, coefficients);
      forward_dct(samples.cr, coefficients);
      block(2, mx, my, coefficients);
    }
  }
}

}  // namespace

std::array<std::uint8_t, 256> huffman_code_lengths(const SymbolCounts& counts) {
  std::array<std::uint8_t, 256> lengths{};
  // Symbol 256 is a stand-in of count 1 that takes the longest code, so that no real symbol
  // gets the all-ones code. Merging the two rarest entries until one is left gives each
  // symbol its depth; `chain` links the symbols merged into one entry.
  constexpr int symbols = 257;
  std::uint64_t frequency[symbols];
  int depth[symbols] = {};
  int chain[symbols];
  bool any = false;
  for (int i = 0; i < 256; ++i) {
    frequency[i] = counts[static_cast<std::size_t>(i)];
    any = any || frequency[i] != 0;
  }
  if (!any) return lengths;
  frequency[256] = 1;
  std::fill(std::begin(chain), std::end(chain), -1);
  for (;;) {
    int first = -1, second = -1;
    for (int i = 0; i < symbols; ++i) {
      if (frequency[i] == 0) continue;
      // On equal counts the later symbol counts as the rarer, which keeps the stand-in deepest.
      if (first < 0 || frequency[i] <= frequency[first]) {
        second = first;
        first = i;
      } else if (second < 0 || frequency[i] <= frequency[second]) {
        second = i;
      }
    }
    if (second < 0) break;
    frequency[first] += frequency[second];
    frequency[second] = 0;
    for (int s = first;; s = chain[s]) {
      ++depth[s];
      if (chain[s] < 0) {
        chain[s] = second;
        break;
      }
    }
    for (int s = second; s >= 0; s = chain[s]) ++depth[s];
  }
  // Counts of codes by length; lengths above 16 are brought down the standard way: two codes
  // of the longest length become one a bit shorter and one under a shorter code split in two.
  int by_length[symbols + 1] = {};
  int longest = 0;
  for (int i = 0; i < symbols; ++i) {
    if (depth[i] > 0) ++by_length[depth[i]], longest = std::max(longest, depth[i]);
  }
  for (int i = longest; i > 16; --i) {
    while (by_length[i] > 0) {
      int j = i - 2;
      while (by_length[j] == 0) --j;
      by_length[i] -= 2;
      ++by_length[i - 1];
      by_length[j + 1] += 2;
      --by_length[j];
    }
  }
  int last = std::min(longest, 16);
  while (by_length[last] == 0) --last;
  --by_length[last];  // the stand-in's code
  // Lengths go to the real symbols in the order of their unlimited depths, shortest first, and
  // among equally deep ones to the more frequent first, as limiting may give them different
  // lengths.
  int order[256];
  int n = 0;
  for (int i = 0; i < 256; ++i) {
    if (depth[i] > 0) order[n++] = i;
  }
  std::stable_sort(order, order + n, [&](int a, int b) {
    return depth[a] != depth[b] ? depth[a] < depth[b]
                                : counts[static_cast<std::size_t>(a)] > counts[static_cast<std::size_t>(b)];
  });
  int k = 0;
  for (int length = 1; length <= 16; ++length) {
    for (int c = 0; c < by_length[length]; ++c) lengths[static_cast<std::size_t>(order[k++])] = length;
  }
  return lengths;
}

AcRates ac_rates(const SymbolCounts& counts) {
  SymbolCounts smoothed = counts;
  for (int run = 0; run < 16; ++run) {
    for (int size = 1; size <= 10; ++size) ++smoothed[static_cast<std::size_t>(run << 4 | size)];
  }
  ++smoothed[0x00];
  ++smoothed[0xF0];
  const auto lengths = huffman_code_lengths(smoothed);
  AcRates rates;
  for (int run = 0; run < 16; ++run) {
    for (int size = 1; size <= 10; ++size) {
      rates.value_bits[run][size] = static_cast<float>(lengths[static_cast<std::size_t>(run << 4 | size)] + size);
    }
  }
  rates.zero_run_bits = lengths[0xF0];
  rates.end_of_block_bits = lengths[0x00];
  return rates;
}

void count_ac_symbols(const std::int16_t* block, SymbolCounts& counts) {
  int run = 0;
  for (std::size_t k = 1; k < 64; ++k) {
    const int value = block[zigzag[k]];
    if (value == 0) {
      ++run;
      continue;
    }
    for (; run > 15; run -= 16) ++counts[0xF0];
    ++counts[static_cast<std::size_t>(run << 4 | bit_length(std::abs(value)))];
    run = 0;
  }
  if (run > 0) ++counts[0x00];
}

void forward_dct(const float* samples, float* coefficients) {
  float b[8][8];
  std::copy(samples, samples + 64, &b[0][0]);
  dct_columns(b);  // vertical frequencies
  transpose(b);
  dct_columns(b);  // horizontal ones
  transpose(b);
  std::copy(&b[0][0], &b[0][0] + 64, coefficients);
}

QuantSteps quant_steps(const unsigned int* table) {
  QuantSteps steps;
  for (std::size_t i = 0; i < 64; ++i) {
    steps.step[i] = static_cast<float>(table[i]);
    steps.inverse[i] = 1.0F / steps.step[i];
  }
  return steps;
}

void round_quantise_block(const float* coefficients, const QuantSteps& steps, std::int16_t* out) {
  out[0] = rounded(coefficients[0], steps.inverse[0], max_dc_value);
  for (std::size_t i = 1; i < 64; ++i) out[i] = rounded(coefficients[i], steps.inverse[i], max_ac_value);
}

float trellis_block_lambda(const float* coefficients) {
  float energy = 0;
  for (std::size_t i = 1; i < 64; ++i) energy += coefficients[i] * coefficients[i];
  return block_lambda(energy * (trellis_energy_scale * trellis_energy_scale) / 63.0F);
}

void trellis_quantise_block(const float* coefficients, const QuantSteps& steps, const AcRates& rates,
                            std::int16_t* out) {
  const float lambda = trellis_block_lambda(coefficients);

  out[0] = rounded(coefficients[0], steps.inverse[0], max_dc_value);
  for (std::size_t i = 1; i < 64; ++i) out[i] = 0;

  // Errors are measured in units of the first AC coefficient's step: the table's finest AC
  // step, which the quality scales like all the others.
  const float unit = steps.inverse[1];
  // A state is a coefficient chosen non-zero as the last so far; state 0 is the block's start.
  // Its cost is kept less the error of zeroing every coefficient up to it (zeroed[k] sums
  // those), so a step to a later coefficient adds the zeroed stretch back by a subtraction.
  float zeroed[64];
  zeroed[0] = 0;
  int position[64];
  float cost[64];
  std::int16_t value[64];
  int previous[64];
  int states = 1;
  position[0] = 0;
  cost[0] = 0;
  for (int k = 1; k < 64; ++k) {
    const std::size_t n = zigzag[static_cast<std::size_t>(k)];
    const float magnitude = std::fabs(coefficients[n]);
    const float scaled = magnitude * unit;
    zeroed[k] = zeroed[k - 1] + scaled * scaled;
    const float steps_in = magnitude * steps.inverse[n];
    if (steps_in < 0.5F) continue;  // rounds to zero: never worth a symbol
    const int near = std::min(static_cast<int>(steps_in + 0.5F), max_ac_value);
    const int size = bit_length(near);
    // The value below only pays when it needs a bit fewer: at the same size it costs as many
    // bits for more error.
    const bool lower = near > 1 && bit_length(near - 1) < size;
    float best = std::numeric_limits<float>::max(), best_lower = best;
    int from = 0, from_lower = 0;
    for (int s = 0; s < states; ++s) {
      const int run = k - position[s] - 1;
      const float start = cost[s] + lambda * static_cast<float>(run >> 4) * rates.zero_run_bits;
      const float* bits = rates.value_bits[run & 15];
      const float c = start + lambda * bits[size];
      if (c < best) best = c, from = s;
      if (lower) {
        const float c_lower = start + lambda * bits[size - 1];
        if (c_lower < best_lower) best_lower = c_lower, from_lower = s;
      }
    }
    const float step = steps.step[n] * unit;
    const float error = scaled - static_cast<float>(near) * step;
    best += error * error;
    int chosen = near;
    if (lower) {
      const float error_lower = error + step;
      best_lower += error_lower * error_lower;
      if (best_lower < best) best = best_lower, from = from_lower, chosen = near - 1;
    }
    position[states] = k;
    cost[states] = best + zeroed[k - 1] - zeroed[k];
    value[states] = static_cast<std::int16_t>(coefficients[n] < 0 ? -chosen : chosen);
    previous[states] = from;
    ++states;
  }
  int last = 0;
  float best = std::numeric_limits<float>::max();
  for (int s = 0; s < states; ++s) {
    const float c = cost[s] + (position[s] < 63 ? lambda * rates.end_of_block_bits : 0.0F);
    if (c < best) best = c, last = s;
  }
  for (int s = last; s != 0; s = previous[s]) out[zigzag[static_cast<std::size_t>(position[s])]] = value[s];
}

void trellis_quantise_image(const unsigned char* rgb, std::uint32_t width, std::uint32_t height,
                            const unsigned int* table, const CoefficientPlane* planes) noexcept {
  const QuantSteps steps = quant_steps(table);
  // The first pass rounds, only to learn which symbols the image needs and how often. About
  // 32 rows of MCUs spread over the image tell that as well as all of them.
  SymbolCounts counts[2] = {};
  const std::uint32_t sample_step = std::max<std::uint32_t>(1, planes[1].height_in_blocks / 32);
  for_each_block(rgb, width, height, planes, sample_step,
                 [&](int component, std::uint32_t, std::uint32_t, const float* coefficients) {
                   std::int16_t block[64];
                   round_quantise_block(coefficients, steps, block);
                   count_ac_symbols(block, counts[component == 0 ? 0 : 1]);
                 });
  const AcRates rates[2] = {ac_rates(counts[0]), ac_rates(counts[1])};
  for_each_block(rgb, width, height, planes, 1,
                 [&](int component, std::uint32_t bx, std::uint32_t by, const float* coefficients) {
                   trellis_quantise_block(coefficients, steps, rates[component == 0 ? 0 : 1],
                                          planes[component].rows[by][bx]);
                 });
}

}  // namespace pdf_core
