#pragma once
// Our own way from RGB pixels to quantised JPEG coefficients: YCbCr by the JFIF equations with
// 4:2:0 chroma, a forward DCT, and trellis quantisation, which picks each block's AC values (and
// where its last non-zero one stands) for the least distortion plus lambda times rate. The rate
// comes from the Huffman code lengths of a first pass that quantises by rounding.

#include <array>
#include <cstdint>

namespace pdf_core {

using CoefficientBlock = std::int16_t[64];

// One component's quantised coefficients as libjpeg's coefficient arrays hold them: rows of
// blocks, each block's 64 values in natural (row by row) order.
struct CoefficientPlane {
  CoefficientBlock* const* rows = nullptr;
  std::uint32_t width_in_blocks = 0;
  std::uint32_t height_in_blocks = 0;
};

// The two lambda parameters, as base-2 logarithms: a block's lambda is
// 2^scale1 / (2^scale2 + the mean of its squared AC coefficients), which trades squared error
// measured in steps of the first AC coefficient (so that one lambda means the same at every
// quality) against bits. Blocks of much AC energy get a smaller lambda, so that the savings come
// mostly from quiet blocks and busy ones keep their texture.
inline constexpr double trellis_lambda_log_scale1 = 14.75;
inline constexpr double trellis_lambda_log_scale2 = 16.5;

// The energy is measured on the scale of libjpeg's integer transforms, eight times the
// orthonormal one; there the offset 2^16.5 is the energy of a strongly textured block.
inline constexpr float trellis_energy_scale = 8.0F;

// Symbol counts of one AC Huffman table: 0x00 end of block, 0xF0 a run of sixteen zeros,
// (run << 4) | size a value of `size` bits after `run` zeros.
using SymbolCounts = std::array<std::uint32_t, 256>;

// Optimal code lengths for the counted symbols under the rules of JPEG's Huffman tables: no
// code longer than 16 bits and the all-ones code left unused. 0 for symbols never counted.
std::array<std::uint8_t, 256> huffman_code_lengths(const SymbolCounts& counts);

// What an AC symbol costs in bits, Huffman code and magnitude bits together, by the code
// lengths of the counted symbols. Every symbol the quantiser may choose gets a length: symbols
// never counted are given a count of one.
struct AcRates {
  float value_bits[16][11] = {};  // [run][size], size 1..10
  float zero_run_bits = 0;        // sixteen zeros that do not end the block
  float end_of_block_bits = 0;
};
AcRates ac_rates(const SymbolCounts& counts);

// Adds the AC symbols of one quantised block (natural order) to `counts`.
void count_ac_symbols(const std::int16_t* block, SymbolCounts& counts);

// The orthonormal 8 x 8 forward DCT of level-shifted samples; both in natural order.
void forward_dct(const float* samples, float* coefficients);

// A quantiser table in the form the block quantisers use.
struct QuantSteps {
  float step[64];  // natural order
  float inverse[64];
};
QuantSteps quant_steps(const unsigned int* table);

// Rounds every coefficient to the nearest multiple of its step (halves away from zero).
void round_quantise_block(const float* coefficients, const QuantSteps& steps, std::int16_t* out);

// The lambda of a block of coefficients (natural order) by the rule above.
float trellis_block_lambda(const float* coefficients);

// Rounds the DC coefficient and chooses the AC values by dynamic programming over the
// run/size symbols: for each coefficient the rounded value, the one below it when that needs
// fewer bits, or zero, minimising the block's squared error plus its lambda times the bits of
// `rates`.
void trellis_quantise_block(const float* coefficients, const QuantSteps& steps, const AcRates& rates,
                            std::int16_t* out);

// Fills the planes of Y, Cb and Cr (luma blocks ceil(width / 8) by ceil(height / 8), chroma
// ceil(width / 16) by ceil(height / 16)) from `width` x `height` RGB pixels, edges extended by
// their last column and row. Every component is quantised by `table` (natural order), the AC
// coefficients by trellis quantisation with the rates of a first, rounding pass over the image.
// Allocates nothing.
void trellis_quantise_image(const unsigned char* rgb, std::uint32_t width, std::uint32_t height,
                            const unsigned int* table, const CoefficientPlane* planes) noexcept;

}  // namespace pdf_core
