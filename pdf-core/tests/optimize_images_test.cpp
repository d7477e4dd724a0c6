// The image step on documents with real images: each quality level, what must keep its
// encoding, colours, predictors, damaged data, the permit limit and cancellation.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "batch_fixtures.hpp"
#include "operations/optimize/image_decode.hpp"
#include "operations/optimize/images.hpp"
#include "operations/optimize/jpeg_codec.hpp"
#include "optimize_fixtures.hpp"
#include "pdf_core/batch.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/stream_codec.hpp"
#include "sleeping_thread.hpp"

namespace pdf_core {
namespace {

using fixtures::ImagePdf;

// Throws instead of asserting, since a gtest ASSERT cannot be used in a function that returns a
// value; the exception still fails the test with the loader's message.
PdfDocument load(const std::string& bytes) {
  auto document = load_document_from_memory(bytes, std::nullopt);
  if (!document) throw std::runtime_error(document.error().message());
  return std::move(*document);
}

// The reference points into the document, so it must be fetched again after a step that may
// replace the object.
const PdfStream& stream_of(const PdfDocument& document, int number) {
  const PdfObject* object = document.get(ObjectRef{static_cast<std::uint32_t>(number), 0});
  if (!object || !object->as_stream()) throw std::runtime_error("no stream " + std::to_string(number));
  return *object->as_stream();
}

// An image without a filter name gives an empty string, so comparisons against a filter simply
// fail instead of reading an absent value.
std::string filter_of(const PdfDocument& document, int number) {
  return std::string(stream_of(document, number).dict.get_name("Filter").value_or(""));
}

std::string flate_rgb_entries() { return "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode"; }

// The decoded samples of a replaced image: the JPEG's, or the inflated bytes.
std::string pixels_of(const PdfStream& stream) {
  // These tests meet two forms of replaced image: JPEG data, which goes through the JPEG decoder,
  // and deflated samples, which go through the general stream decoder. Both end up as plain
  // interleaved bytes that can be compared directly.
  if (stream.dict.get_name("Filter") == "DCTDecode") {
    auto decoded = decode_jpeg(stream.data(), {});
    if (!decoded) throw std::runtime_error(decoded.error().message());
    return std::string(reinterpret_cast<const char*>(decoded->samples.data()), decoded->samples.size());
  }
  StreamDecoder decoder;
  auto bytes = decoder.decode(stream, nullptr);
  if (!bytes) throw std::runtime_error("undecodable image");
  return *bytes;
}

double mean_difference(const std::string& a, const std::string& b) {
  // Buffers of different sizes get a value far above the thresholds used here, so a wrong size
  // fails the comparison instead of reading past the shorter buffer.
  if (a.size() != b.size()) return 1e9;
  double sum = 0;
  // The casts matter where char is signed: 0x00 against 0xFF would otherwise count as a difference
  // of 1 instead of 255.
  for (std::size_t i = 0; i < a.size(); ++i)
    sum += std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]));
  return sum / static_cast<double>(a.size());
}

TEST(OptimizeImages, EachQualityLevel) {
  // Large enough that the levels' data, not the headers of ten progressive scans, tell their
  // sizes apart.
  const int width = 144, height = 96;
  const std::string rgb = fixtures::pattern_samples(width, height, 3);
  ImagePdf pdf;
  const int image = pdf.add_image(width, height, flate_rgb_entries(), fixtures::zlib(rgb, 6));
  pdf.add_page({image});
  const std::string file = pdf.build();
  struct Case {
    ImageQuality quality;
    std::string filter;
    int jpeg_quality;  // 0: lossless
  };
  const std::vector<Case> cases = {
      {ImageQuality::Best, "FlateDecode", 0},    {ImageQuality::High, "DCTDecode", 85},
      {ImageQuality::Balanced, "DCTDecode", 75}, {ImageQuality::Small, "DCTDecode", 60},
      {ImageQuality::Maximum, "DCTDecode", 40},
  };
  // Starts at the largest value so that the first JPEG level passes. It is updated in the lossy
  // branch only, which keeps the lossless size out of the chain of shrinking sizes.
  std::size_t previous = SIZE_MAX;
  for (const Case& c : cases) {
    // Loaded afresh for each level because the step changes the document in place; otherwise a
    // level would recompress the previous level's JPEG instead of the original samples.
    PdfDocument document = load(file);
    const std::size_t before = stream_of(document, image).data().size();
    auto replaced = recompress_images(document, c.quality, {}, {});
    ASSERT_TRUE(replaced) << replaced.error().message();
    EXPECT_EQ(*replaced, 1u);
    const PdfStream& stream = stream_of(document, image);
    EXPECT_EQ(filter_of(document, image), c.filter);
    EXPECT_EQ(stream.dict.get_name("ColorSpace"), "DeviceRGB");
    EXPECT_EQ(stream.dict.get_integer("BitsPerComponent"), 8);
    // A reader uses Length to find the end of the data, so it has to follow the new bytes and not
    // keep the old count.
    EXPECT_EQ(stream.dict.get_integer("Length"), static_cast<std::int64_t>(stream.data().size()));
    EXPECT_LT(stream.data().size(), before);
    if (c.jpeg_quality == 0) {
      EXPECT_EQ(pixels_of(stream), rgb);  // lossless means every sample
    } else {
      const fixtures::JpegHeader header = fixtures::read_header(stream.data());
      EXPECT_TRUE(header.progressive);
      // The quantization table identifies the quality setting exactly, which neither the file size
      // nor the pixel error could do.
      EXPECT_EQ(header.luma, scaled_quant_table(c.jpeg_quality));
      // The mean is in steps of 0 to 255 per sample, so up to 6 allows for JPEG loss but not for
      // swapped channels or shifted rows.
      EXPECT_LT(mean_difference(pixels_of(stream), rgb), 6.0) << c.jpeg_quality;
      EXPECT_LT(stream.data().size(), previous) << "lower quality, smaller file";
      previous = stream.data().size();
    }
  }
}

TEST(OptimizeImages, ImagesWithoutImagesAndNothingShorter) {
  // No image XObjects: nothing happens and nothing is sent.
  fixtures::ChannelLog log;
  PdfDocument empty = load(fixtures::make_pdf({.pages = 2, .label = "Alpha"}));
  auto none = recompress_images(empty, ImageQuality::Balanced, log.sender(), {});
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, 0u);
  // Not even an opening count of 0 of 0 is sent.
  EXPECT_TRUE(log.take().empty());

  // A flat JPEG is larger than its lossless form, a photograph-like one is not.
  const int width = 64, height = 64;
  ImagePdf pdf;
  const std::string flat = fixtures::make_jpeg(fixtures::flat_samples(width, height, 3, 90), width, height, 3, 100);
  const std::string photo = fixtures::make_jpeg(fixtures::pattern_samples(width, height, 3), width, height, 3, 60);
  const int flat_image =
      pdf.add_image(width, height, "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode", flat);
  const int photo_image =
      pdf.add_image(width, height, "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode", photo);
  pdf.add_page({flat_image, photo_image});
  PdfDocument document = load(pdf.build());
  // At the lossless level a JPEG is decoded and deflated, and the result is taken only if it is
  // shorter. That holds for the flat image alone; the other one keeps its JPEG bytes untouched.
  auto replaced = recompress_images(document, ImageQuality::Best, log.sender(), {});
  ASSERT_TRUE(replaced);
  EXPECT_EQ(*replaced, 1u);
  EXPECT_EQ(filter_of(document, flat_image), "FlateDecode");
  EXPECT_EQ(filter_of(document, photo_image), "DCTDecode");
  EXPECT_EQ(stream_of(document, photo_image).data(), photo);

  // Images(0, n) first, then every count from 1 to n once, in any order.
  std::vector<std::uint64_t> done;
  for (const auto& event : log.take()) {
    const auto* images = std::get_if<event::Images>(&event);
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->total, 2u);
    done.push_back(images->done);
  }
  ASSERT_EQ(done.size(), 3u);
  // Checked before the sort, which would hide a late announcement. The count reaches 2 although
  // one image was replaced: an image that keeps its data still counts as done.
  EXPECT_EQ(done[0], 0u);
  std::sort(done.begin(), done.end());
  EXPECT_EQ(done, (std::vector<std::uint64_t>{0, 1, 2}));
}

TEST(OptimizeImages, TransparencyAndMasksSurvive) {
  const int width = 64, height = 48;
  ImagePdf pdf;
  const std::string photo = fixtures::pattern_samples(width, height, 3);
  const std::string alpha = fixtures::zlib(fixtures::pattern_samples(width, height, 1, 3));
  const int soft_mask =
      pdf.add_image(width, height, "/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode", alpha);
  // One bit per pixel makes 64 / 8 = 8 bytes a row, times 48 rows: 384 bytes. The byte 0F masks
  // half of each group of eight pixels.
  const int stencil =
      pdf.add_image(width, height, "/ImageMask true /BitsPerComponent 1", std::string(8 * 48, '\x0F'));
  // A Matte entry says that the colours of the masked image were already blended with that colour.
  // Undoing the blend depends on exact samples, so the image using this mask is expected to stay
  // as it is.
  const int matte_mask = pdf.add_image(
      width, height, "/ColorSpace /DeviceGray /BitsPerComponent 8 /Matte [0 0 0] /Filter /FlateDecode", alpha);
  const std::string body = "/ColorSpace /DeviceRGB /BitsPerComponent 8";
  const int with_smask = pdf.add_image(width, height, body + " /SMask " + std::to_string(soft_mask) + " 0 R", photo);
  const int with_stencil = pdf.add_image(width, height, body + " /Mask " + std::to_string(stencil) + " 0 R", photo);
  // This colour key hides pixels whose three samples all lie between 0 and 10. Lossy coding would
  // push samples across that border and change which pixels vanish.
  const int colour_key = pdf.add_image(width, height, body + " /Mask [0 10 0 10 0 10]", photo);
  const int pre_blended =
      pdf.add_image(width, height, body + " /SMask " + std::to_string(matte_mask) + " 0 R", photo);
  // An image that is drawn and also serves as another image's soft mask.
  const int gray_photo = pdf.add_image(width, height, "/ColorSpace /DeviceGray /BitsPerComponent 8",
                                       fixtures::pattern_samples(width, height, 1, 5));
  const int masked_by_gray =
      pdf.add_image(width, height, body + " /SMask " + std::to_string(gray_photo) + " 0 R", photo);
  // The three pure masks are not drawn themselves; they are reached only through the images that
  // refer to them.
  pdf.add_page({with_smask, with_stencil, colour_key, pre_blended, gray_photo, masked_by_gray});
  PdfDocument document = load(pdf.build());
  // A full copy taken before the step, so untouched images can be compared with it afterwards,
  // dictionary and data together.
  const PdfDocument original = document;

  auto replaced = recompress_images(document, ImageQuality::Balanced, {}, {});
  ASSERT_TRUE(replaced);
  EXPECT_EQ(*replaced, 3u);
  for (int image : {with_smask, with_stencil, masked_by_gray}) EXPECT_EQ(filter_of(document, image), "DCTDecode");
  // The replaced images must still point at the same mask objects, or they would lose their
  // transparency.
  EXPECT_EQ(stream_of(document, with_smask).dict.get_reference("SMask"),
            (ObjectRef{static_cast<std::uint32_t>(soft_mask), 0}));
  EXPECT_EQ(stream_of(document, with_stencil).dict.get_reference("Mask"),
            (ObjectRef{static_cast<std::uint32_t>(stencil), 0}));
  EXPECT_EQ(stream_of(document, masked_by_gray).dict.get_reference("SMask"),
            (ObjectRef{static_cast<std::uint32_t>(gray_photo), 0}));
  for (int unchanged : {soft_mask, stencil, matte_mask, colour_key, pre_blended, gray_photo}) {
    EXPECT_EQ(stream_of(document, unchanged), stream_of(original, unchanged)) << unchanged;
  }
}

// A CMYK pixel and what it must look like in RGB.
struct CmykCase {
  std::string name;
  unsigned char c, m, y, k;
  std::string decode;  // extra entries of the image dictionary
  int red, green, blue;
};

TEST(OptimizeImages, CmykColoursWithAndWithoutDecode) {
  // Large enough that an RGB JPEG beats even a flat CMYK one.
  const int width = 256, height = 256;
  // Without Decode, red is 255 * (1 - c/255) * (1 - k/255), and green and blue follow from m and
  // y. Half black, k = 128, gives 127 in each channel. With the inverting Decode, the stored 255,
  // 0, 255, 255 first becomes 0, 255, 0, 0, which is magenta: 255, 0, 255.
  const std::vector<CmykCase> cases = {
      {"no ink is white", 0, 0, 0, 0, "", 255, 255, 255},
      {"inverted full ink is white", 255, 255, 255, 255, "/Decode [1 0 1 0 1 0 1 0]", 255, 255, 255},
      {"half black", 0, 0, 0, 128, "", 127, 127, 127},
      {"cyan", 255, 0, 0, 0, "", 0, 255, 255},
      {"inverted magenta", 255, 0, 255, 255, "/Decode [1 0 1 0 1 0 1 0]", 255, 0, 255},
  };
  for (const CmykCase& c : cases) {
    std::string samples;
    for (int i = 0; i < width * height; ++i)
      samples += {static_cast<char>(c.c), static_cast<char>(c.m), static_cast<char>(c.y), static_cast<char>(c.k)};
    // Unfiltered samples (any JPEG is shorter), and the same samples as CMYK JPEG data.
    for (bool jpeg : {false, true}) {
      const std::string name = c.name + (jpeg ? " (jpeg)" : "");
      ImagePdf pdf;
      const std::string entries = "/ColorSpace /DeviceCMYK /BitsPerComponent 8 " + c.decode;
      // Both forms carry the same Decode entry, so the inversion has to be applied to samples that
      // come out of a JPEG just as to unfiltered ones.
      const int image = jpeg ? pdf.add_image(width, height, entries + " /Filter /DCTDecode",
                                             fixtures::make_jpeg(samples, width, height, 4, 100))
                             : pdf.add_image(width, height, entries, samples);
      pdf.add_page({image});
      PdfDocument document = load(pdf.build());
      ASSERT_TRUE(recompress_images(document, ImageQuality::High, {}, {}));
      const PdfStream& stream = stream_of(document, image);
      ASSERT_EQ(filter_of(document, image), "DCTDecode") << name;
      ASSERT_NE(stream.dict.get_name("ColorSpace"), "DeviceCMYK") << name << ": not recoded";
      // The inversion is already worked into the new samples; a Decode array left behind would be
      // applied a second time, and its four pairs would not fit three components either.
      EXPECT_FALSE(stream.dict.has("Decode")) << name;
      EXPECT_EQ(stream.dict.get_name("ColorSpace"), "DeviceRGB");
      const std::string rgb = pixels_of(stream);
      ASSERT_EQ(rgb.size(), static_cast<std::size_t>(width * height * 3));
      for (std::size_t p = 0; p < rgb.size(); p += 3) {
        // Four steps of tolerance cover JPEG rounding. ASSERT stops at the first bad pixel, where
        // EXPECT could report each of the 65536.
        ASSERT_NEAR(static_cast<unsigned char>(rgb[p]), c.red, 4) << name;
        ASSERT_NEAR(static_cast<unsigned char>(rgb[p + 1]), c.green, 4) << name;
        ASSERT_NEAR(static_cast<unsigned char>(rgb[p + 2]), c.blue, 4) << name;
      }
    }
  }
}

TEST(OptimizeImages, JpegColourSpacesAndComponents) {
  const int width = 48, height = 40;
  ImagePdf pdf;
  // The two streams have the same content and differ only in N, so the component count alone
  // decides between the two ICC cases: 3 matches the colour JPEG, 1 does not.
  const int profile3 = pdf.add_stream("/N 3", "icc profile bytes");
  const int profile1 = pdf.add_stream("/N 1", "icc profile bytes");
  const std::string rgb = fixtures::pattern_samples(width, height, 3);
  const std::string gray = fixtures::pattern_samples(width, height, 1);
  const std::string cmyk = fixtures::pattern_samples(width, height, 4);
  const std::string dct = " /BitsPerComponent 8 /Filter /DCTDecode";
  struct Case {
    std::string name;
    std::string colour_space;
    std::string jpeg;
    bool recoded;
    std::string result_space;  // the ColorSpace the replaced image names
  };
  // An image is recoded only if its colour space and the number of components in its JPEG agree
  // and the space can be carried over or converted. ICC and calibrated RGB keep their own space
  // because the samples stay in it; device gray and CMYK are converted and named DeviceRGB. Lab
  // and Indexed samples are not RGB values, so they are left alone even where the counts fit.
  const std::vector<Case> cases = {
      {"gray", "/DeviceGray", fixtures::make_jpeg(gray, width, height, 1, 100), true, "DeviceRGB"},
      {"rgb", "/DeviceRGB", fixtures::make_jpeg(rgb, width, height, 3, 100), true, "DeviceRGB"},
      {"icc rgb keeps its profile", "[/ICCBased " + std::to_string(profile3) + " 0 R]",
       fixtures::make_jpeg(rgb, width, height, 3, 100), true, "ICCBased"},
      {"cal rgb keeps its calibration", "[/CalRGB << /WhitePoint [0.95 1 1.09] >>]",
       fixtures::make_jpeg(rgb, width, height, 3, 100), true, "CalRGB"},
      {"icc with the wrong count", "[/ICCBased " + std::to_string(profile1) + " 0 R]",
       fixtures::make_jpeg(rgb, width, height, 3, 100), false, ""},
      {"gray space, colour data", "/DeviceGray", fixtures::make_jpeg(rgb, width, height, 3, 100), false, ""},
      {"lab", "[/Lab << /WhitePoint [0.95 1 1.09] >>]", fixtures::make_jpeg(rgb, width, height, 3, 100), false, ""},
      {"indexed", "[/Indexed /DeviceRGB 1 <000000FFFFFF>]", fixtures::make_jpeg(gray, width, height, 1, 100), false,
       ""},
      {"cmyk", "/DeviceCMYK", fixtures::make_jpeg(cmyk, width, height, 4, 100), true, "DeviceRGB"},
  };
  // Filled in the order of the cases, so the same index finds both the case and its image object.
  std::vector<int> images;
  for (const Case& c : cases)
    images.push_back(pdf.add_image(width, height, "/ColorSpace " + c.colour_space + dct, c.jpeg));
  pdf.add_page(images);
  PdfDocument document = load(pdf.build());
  ASSERT_TRUE(recompress_images(document, ImageQuality::Balanced, {}, {}));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const PdfStream& stream = stream_of(document, images[i]);
    if (!c.recoded) {
      // Comparing the bytes shows that the JPEG was passed through and not encoded again with a
      // similar look.
      EXPECT_EQ(stream.data(), c.jpeg) << c.name;
      continue;
    }
    ASSERT_NE(stream.data(), c.jpeg) << c.name;
    // The colour space may sit behind a reference, and it is either a bare name or an array with
    // the family name first. Resolving and then taking the front element brings both forms down to
    // one name.
    const PdfObject* space = document.resolve(*stream.dict.get("ColorSpace"));
    const PdfObject* family = space->is_array() ? &space->as_array()->front() : space;
    EXPECT_TRUE(family->is_name(c.result_space)) << c.name;
    auto info = read_jpeg_info(stream.data());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->components, 3) << c.name;  // gray comes back as RGB
  }
  // A gray JPEG comes back as three equal components.
  const std::string recoded_gray = pixels_of(stream_of(document, images[0]));
  for (std::size_t p = 0; p < recoded_gray.size(); p += 3) {
    // A tolerance of 2 absorbs the rounding of the JPEG's colour conversion.
    ASSERT_NEAR(static_cast<unsigned char>(recoded_gray[p]), static_cast<unsigned char>(recoded_gray[p + 1]), 2);
  }
}

TEST(OptimizeImages, LosslessLevelNeverChangesColours) {
  // CMYK and calibrated gray would need a colour conversion, which the lossless level refuses.
  const int width = 40, height = 30;
  ImagePdf pdf;
  // 4800 equal, unfiltered bytes would shrink to almost nothing, so this image stays for its
  // colour space and not for want of a saving.
  const int cmyk = pdf.add_image(width, height, "/ColorSpace /DeviceCMYK /BitsPerComponent 8",
                                 fixtures::flat_samples(width, height, 4, 40));
  const int cal_gray = pdf.add_image(
      width, height, "/ColorSpace [/CalGray << /WhitePoint [0.95 1 1.09] >>] /BitsPerComponent 8 /Filter /DCTDecode",
      fixtures::make_jpeg(fixtures::flat_samples(width, height, 1, 70), width, height, 1, 100));
  // The Decode array [1 0] inverts, so the stored 70 stands for 255 - 70 = 185, and each pixel
  // becomes 185, 185, 185. That triples 1200 bytes to 3600, but flat samples still deflate to less
  // than the original.
  const int gray = pdf.add_image(width, height, "/ColorSpace /DeviceGray /BitsPerComponent 8 /Decode [1 0]",
                                 fixtures::flat_samples(width, height, 1, 70));
  pdf.add_page({cmyk, cal_gray, gray});
  PdfDocument document = load(pdf.build());
  const PdfDocument original = document;
  auto replaced = recompress_images(document, ImageQuality::Best, {}, {});
  ASSERT_TRUE(replaced);
  EXPECT_EQ(*replaced, 1u);
  EXPECT_EQ(stream_of(document, cmyk), stream_of(original, cmyk));
  EXPECT_EQ(stream_of(document, cal_gray), stream_of(original, cal_gray));
  // Gray becomes RGB exactly, with the Decode array applied.
  EXPECT_EQ(pixels_of(stream_of(document, gray)), fixtures::flat_samples(width, height, 3, 255 - 70));
  EXPECT_FALSE(stream_of(document, gray).dict.has("Decode"));
}

TEST(OptimizeImages, FiltersPredictorsAndDamagedData) {
  const int width = 50, height = 30;
  const std::string rgb = fixtures::pattern_samples(width, height, 3);
  // PNG prediction puts one filter byte before each row, so a row takes 50 * 3 + 1 = 151 bytes
  // before it is deflated.
  const std::string predicted = fixtures::zlib(fixtures::png_filtered(rgb, width, height, 3));
  const std::string png_parms =
      "/DecodeParms << /Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns " + std::to_string(width) + " >>";
  struct Case {
    std::string name;
    std::string entries;
    std::string data;
    bool recoded;
  };
  const std::string rgb8 = "/ColorSpace /DeviceRGB /BitsPerComponent 8 ";
  // Predictors 12 and 15 are decoded alike, since the byte in front of each row names its filter.
  // With Columns 10 a row would be 31 bytes instead of 151, so that data cannot be split into this
  // image's rows. The case with too few samples has 4499 of the 4500 bytes needed, while the
  // four-bit one has plenty and is refused for its depth.
  const std::vector<Case> cases = {
      {"png predictor", rgb8 + "/Filter /FlateDecode " + png_parms, predicted, true},
      {"png predictor in an array",
       rgb8 + "/Filter [/FlateDecode] /DecodeParms [<< /Predictor 12 /Colors 3 /Columns " + std::to_string(width) +
           " >>]",
       predicted, true},
      {"predictor for another width",
       rgb8 + "/Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors 3 /Columns 10 >>", predicted, false},
      {"unknown predictor", rgb8 + "/Filter /FlateDecode /DecodeParms << /Predictor 7 >>", predicted, false},
      {"filter chain", rgb8 + "/Filter [/FlateDecode /RunLengthDecode]", fixtures::zlib(rgb), false},
      {"ascii85 first", rgb8 + "/Filter [/ASCII85Decode /FlateDecode]", "garbage~>", false},
      {"lzw", rgb8 + "/Filter /LZWDecode", std::string(200, '\x80'), false},
      {"jpx", rgb8 + "/Filter /JPXDecode", std::string(200, '\x01'), false},
      {"corrupt jpeg", rgb8 + "/Filter /DCTDecode", fixtures::corrupt_jpeg(width, height), false},
      {"jpeg of another size", rgb8 + "/Filter /DCTDecode",
       fixtures::make_jpeg(fixtures::pattern_samples(20, 20, 3), 20, 20, 3, 100), false},
      {"damaged zlib", rgb8 + "/Filter /FlateDecode", "\x78\x9c garbage that does not inflate", false},
      {"too few samples", rgb8, rgb.substr(0, rgb.size() - 1), false},
      {"four bits", "/ColorSpace /DeviceRGB /BitsPerComponent 4", rgb, false},
      {"indexed", "/ColorSpace [/Indexed /DeviceRGB 255 <00>] /BitsPerComponent 8", rgb, false},
      {"non-integer height", rgb8, rgb, false},  // Height is replaced below
  };
  ImagePdf pdf;
  std::vector<int> images;
  for (const Case& c : cases) images.push_back(pdf.add_image(width, height, c.entries, c.data));
  pdf.add_page(images);
  PdfDocument document = load(pdf.build());
  // A missing, non-integer height leaves an image alone.
  document.get(ObjectRef{static_cast<std::uint32_t>(images.back()), 0})
      ->as_stream()
      ->dict.set("Height", PdfObject::string("30"));
  // Copied after the Height was changed, so the last case is compared with its altered dictionary.
  const PdfDocument original = document;
  // One call covers good and bad images together: an image that cannot be decoded is skipped and
  // neither fails the step nor stops the others.
  ASSERT_TRUE(recompress_images(document, ImageQuality::Balanced, {}, {}));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const PdfStream& after = stream_of(document, images[i]);
    if (cases[i].recoded) {
      ASSERT_EQ(filter_of(document, images[i]), "DCTDecode") << cases[i].name;
      EXPECT_LT(mean_difference(pixels_of(after), rgb), 6.0) << cases[i].name;  // predictions undone
      // The new data has no predictor, so the old parameters would make a reader undo a prediction
      // that is not there.
      EXPECT_FALSE(after.dict.has("DecodeParms")) << cases[i].name;
    } else {
      EXPECT_EQ(after, stream_of(original, images[i])) << cases[i].name;
    }
  }
}

TEST(OptimizeImages, ImagesOverThePixelLimitAreNotDecoded) {
  // A zlib stream of a few KiB may claim an image of any size.
  const std::uint32_t side = 6000;  // 36 million pixels
  const std::string zeros = fixtures::zlib(std::string(std::size_t{side} * side, '\0'), 1);
  // The job is filled by hand and given straight to the decoder, which leaves out the document and
  // the selection of images before it.
  ImageJob job;
  job.key = ObjectRef{1, 0};
  job.dictionary.set("Width", PdfObject::integer(side));
  job.dictionary.set("Height", PdfObject::integer(side));
  job.dictionary.set("Filter", PdfObject::name("FlateDecode"));
  job.data = StreamBytes(zeros);
  job.filter = "FlateDecode";
  job.colour.family = "DeviceGray";
  job.colour.components = 1;
  // Size is the reason for the refusal: the data is intact and holds exactly the 36 million gray
  // samples claimed.
  EXPECT_FALSE(decode_image(job));
  // Halving the height gives 18 million pixels, so the limit lies somewhere between the two sizes.
  // The data now inflates to twice what is needed, and the surplus does not make the decoder
  // refuse it.
  job.dictionary.set("Height", PdfObject::integer(side / 2));  // under the limit
  auto decoded = decode_image(job);
  ASSERT_TRUE(decoded);
  // The gray samples are widened to three bytes per pixel: 6000 * 3000 * 3 = 54 million.
  EXPECT_EQ(decoded->image.pixels.size(), std::size_t{side} * side / 2 * 3);
}

TEST(OptimizeImages, PermitsAreReleasedOnEveryWayOut) {
  // The counter is shared by the whole process, so a permit leaked by an earlier test would show
  // up here rather than distort the counts below.
  ASSERT_EQ(active_image_jobs.load(), 0u);
  // The worker count is also the number of permits that can be held at once.
  fixtures::WorkerCount two(2);
  {
    auto first = ImagePermit::acquire({});
    auto second = ImagePermit::acquire({});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(active_image_jobs.load(), 2u);
    // All permits taken: a cancelled wait gives up without one. The cancel comes once the wait
    // has begun.
    CancelToken cancel = new_cancel_token();
    // Taken on this thread before the other one starts, because it is this thread that will go to
    // sleep in acquire.
    const std::atomic<pid_t> waiting{test_support::this_thread_id()};
    // Cancelling before the wait has begun would test only an early check of the token; waiting
    // for the sleep proves that a sleeping waiter is woken.
    std::thread canceller([&] {
      EXPECT_TRUE(test_support::wait_until_sleeping(waiting));
      cancel.cancel();
    });
    // An empty result means no permit was taken, so the count below must still be 2.
    EXPECT_FALSE(ImagePermit::acquire(cancel));
    canceller.join();
    EXPECT_EQ(active_image_jobs.load(), 2u);
    // Moving out of the optional leaves it engaged with an emptied permit. The reset then runs
    // that permit's destructor, which must not lower the count; the real permit now lives in the
    // new optional and is released with the second one at the end of the block.
    std::optional<ImagePermit> moved(std::move(*first));
    first.reset();
    EXPECT_EQ(active_image_jobs.load(), 2u);  // a moved-from permit releases nothing
  }
  EXPECT_EQ(active_image_jobs.load(), 0u);
}

// A document of `count` photograph-like images stored unfiltered.
std::string many_images(int count) {
  ImagePdf pdf;
  std::vector<int> images;
  for (int i = 0; i < count; ++i) {
    // Each image takes 80 * 60 * 3 = 14400 bytes unfiltered, enough for a JPEG to be shorter.
    images.push_back(
        pdf.add_image(80, 60, "/ColorSpace /DeviceRGB /BitsPerComponent 8", fixtures::pattern_samples(80, 60, 3, i)));
  }
  pdf.add_page(images);
  return pdf.build();
}

TEST(OptimizeImages, AtMostTheWorkerCountOfImagesAtOnceAcrossFiles) {
  fixtures::WorkerCount two(2);
  const std::string file = many_images(12);
  std::atomic<bool> running{true};
  std::atomic<std::uint64_t> peak{0};
  // Sampling can miss a short peak but cannot invent one, so the upper bound checked below never
  // fails by chance. This thread alone writes the peak, which makes the separate compare and store
  // sufficient.
  std::thread watcher([&] {
    while (running) {
      const std::uint64_t now = active_image_jobs.load();
      if (now > peak) peak = now;
      std::this_thread::yield();
    }
  });
  // Two files at once, each with a nested pool of two workers.
  std::vector<std::thread> files;
  std::atomic<int> replaced{0};
  for (int f = 0; f < 2; ++f) {
    files.emplace_back([&] {
      // Each thread loads a document of its own; what the two share is the permit counter, which
      // is the thing under test.
      PdfDocument document = load(file);
      auto result = recompress_images(document, ImageQuality::Maximum, {}, {});
      // A failed run adds nothing, so the total of 24 also proves that both files replaced their
      // 12 images.
      if (result) replaced += static_cast<int>(*result);
    });
  }
  for (std::thread& t : files) t.join();
  // Cleared only after the file threads have ended, so that the watcher covers their whole run.
  running = false;
  watcher.join();
  EXPECT_EQ(replaced.load(), 24);
  EXPECT_LE(peak.load(), 2u);
  // Shows that the watcher saw work going on; without it the upper bound could pass on samples of
  // 0 alone.
  EXPECT_GE(peak.load(), 1u);
  EXPECT_EQ(active_image_jobs.load(), 0u);
}

TEST(OptimizeImages, CancelWhileJobsWaitForPermits) {
  fixtures::WorkerCount one(1);
  const std::string file = many_images(4);
  PdfDocument document = load(file);
  const PdfDocument original = document;
  fixtures::ChannelLog log;
  CancelToken cancel = new_cancel_token();
  // Another file holds the only permit, so every job of this one waits.
  auto held = ImagePermit::acquire({});
  ASSERT_TRUE(held);
  // Result is filled in by the thread, so it starts empty and may be read only after the join.
  std::optional<Result<std::uint32_t>> result;
  std::thread worker(
      [&] { result.emplace(recompress_images(document, ImageQuality::Balanced, log.sender(), cancel)); });
  // The step announces its images and starts its batch worker, whose first job waits for a permit
  // until the token is set.
  const std::optional<ProgressEvent> announced = log.next();
  while (detail::running_batch_workers() == 0) std::this_thread::yield();
  // By now a batch worker is running, so the cancel reaches a step already under way. No job can
  // have finished, whatever the timing, because the only permit is held here.
  cancel.cancel();
  worker.join();
  ASSERT_TRUE(result.has_value());
  ASSERT_FALSE(*result);
  EXPECT_EQ(result->error().kind(), ErrorKind::Cancelled);
  // The replacements must not be applied piecemeal: a cancelled step leaves the document's objects
  // exactly as they were.
  EXPECT_EQ(document.objects, original.objects);  // not one image replaced
  EXPECT_EQ(active_image_jobs.load(), 1u);        // only the permit held here
  held.reset();
  EXPECT_EQ(active_image_jobs.load(), 0u);
  ASSERT_TRUE(announced);
  // Read only after the worker was joined, so that a failed assertion cannot leave a running
  // thread behind.
  EXPECT_EQ(std::get<event::Images>(*announced), (event::Images{0, 4}));
  EXPECT_TRUE(log.take().empty());  // no job finished
}

}  // namespace
}  // namespace pdf_core
