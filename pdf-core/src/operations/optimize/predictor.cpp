// Undoing the PNG row predictors of Flate-encoded image data.

#include <cstdlib>

#include "operations/optimize/image_decode.hpp"

namespace pdf_core {

namespace {

// Works in int because left + up - up_left can leave 0..255. Ties go to left, then up, as the PNG
// filter requires: 10, 20 and 15 give p = 15, distances 5, 5 and 0, so up_left wins.
unsigned char paeth(unsigned char left, unsigned char up, unsigned char up_left) {
  const int p = left + up - up_left;
  const int pa = std::abs(p - left);
  const int pb = std::abs(p - up);
  const int pc = std::abs(p - up_left);
  if (pa <= pb && pa <= pc) return left;
  return pb <= pc ? up : up_left;
}

}  // namespace

// `filtered` holds row_bytes + 1 bytes a row, the filter type first; `out` gets row_bytes. On
// false, the rows before the unknown type are already written.
bool undo_png_predictor(const unsigned char* filtered, unsigned char* out, std::size_t row_bytes, std::size_t rows,
                        std::size_t pixel_bytes) {
  const unsigned char* prior = nullptr;  // the row above, already undone; none for the first
  for (std::size_t r = 0; r < rows; ++r) {
    const unsigned char type = filtered[r * (row_bytes + 1)];
    const unsigned char* in = filtered + r * (row_bytes + 1) + 1;
    unsigned char* row = out + r * row_bytes;
    for (std::size_t i = 0; i < row_bytes; ++i) {
      // Neighbours are read from the output, so bytes must be undone left to right.
      const unsigned char left = i >= pixel_bytes ? row[i - pixel_bytes] : 0;
      const unsigned char up = prior ? prior[i] : 0;
      const unsigned char up_left = prior && i >= pixel_bytes ? prior[i - pixel_bytes] : 0;
      unsigned char predicted = 0;
      switch (type) {
        case 0: predicted = 0; break;
        case 1: predicted = left; break;
        case 2: predicted = up; break;
        case 3: predicted = static_cast<unsigned char>((left + up) / 2); break;
        case 4: predicted = paeth(left, up, up_left); break;
        default: return false;
      }
      // The sum wraps modulo 256: 200 + 100 gives 44.
      row[i] = static_cast<unsigned char>(in[i] + predicted);
    }
    prior = row;
  }
  return true;
}

}  // namespace pdf_core
