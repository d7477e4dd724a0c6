// PNG decoding through Qt's own PNG reader.
#include "toolkit/raster.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstring>

namespace toolkit {

// The signature is compared before Qt sees the data, so other formats and inputs shorter than
// eight bytes get an error of their own. Failures come back as a message.
Expected<RgbaImage> decode_png(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < sizeof SIGNATURE || !std::equal(std::begin(SIGNATURE), std::end(SIGNATURE), bytes.begin()))
    return Unexpected{"the data is not a PNG image"};
  // This wraps the caller's bytes without copying them; they have to stay unchanged until the read
  // below is done.
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  QImage decoded;
  if (!reader.read(&decoded))
    return Unexpected{"the PNG image cannot be decoded: " + reader.errorString().toStdString()};
  // RGBA8888 fixes the byte order as R, G, B, A on every machine, whatever format the reader
  // chose.
  const QImage rgba = decoded.convertToFormat(QImage::Format_RGBA8888);
  if (rgba.isNull()) return Unexpected{"the PNG image is too large to hold in memory"};
  RgbaImage image{std::uint32_t(rgba.width()), std::uint32_t(rgba.height()), {}};
  const std::size_t row = std::size_t(image.width) * 4;
  image.pixels.resize(row * image.height);
  // Rows are copied one by one into a buffer without gaps: a 3 by 2 image takes 24 bytes, and its
  // second row starts at byte 12.
  for (std::uint32_t y = 0; y < image.height; ++y)
    std::memcpy(&image.pixels[y * row], rgba.constScanLine(int(y)), row);
  return image;
}

}  // namespace toolkit
