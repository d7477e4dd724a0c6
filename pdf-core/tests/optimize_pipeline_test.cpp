// optimize_file as a whole: its checks before loading, the order of its steps and their status
// lines, stream compression, cancellation, and outputs that render like their inputs.

#include <gtest/gtest.h>

#include "optimize_fixtures.hpp"
#include "pdf_core/optimize.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/save.hpp"
#include "pdf_core/stream_codec.hpp"

namespace pdf_core {
namespace {

namespace fs = std::filesystem;
using fixtures::ImagePdf;

// A job with the lossless steps switched on and images at Best, the level that keeps every pixel.
// Annotations, forms, attachments, overwrite, password, sender and cancel token stay at their
// defaults, and tests set those they need on the returned job.
OptimizeJob lossless(const fs::path& input, const fs::path& output) {
  OptimizeJob job;
  job.input = input;
  job.output = output;
  job.remove_metadata = job.remove_unused = job.compress_streams = job.rebuild_structure = true;
  job.optimize_images = true;
  job.image_quality = ImageQuality::Best;
  return job;
}

// Text pages, then pages of every kind of image the image step handles or leaves alone.
std::string mixed_file() {
  ImagePdf pdf;
  const int w = 120, h = 90;
  const std::string rgb = fixtures::pattern_samples(w, h, 3);
  const std::string gray = fixtures::pattern_samples(w, h, 1, 2);
  const std::string rgb8 = "/ColorSpace /DeviceRGB /BitsPerComponent 8 ";
  // The soft mask and the stencil mask are added first because the images below name them by
  // object number. They are placed on no page and are reached only through /SMask and /Mask.
  const int alpha =
      pdf.add_image(w, h, "/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode", fixtures::zlib(gray));
  // At one bit per pixel a row of 120 pixels takes 15 bytes, and 90 rows make up the 15 x 90 bytes
  // of data.
  const int stencil =
      pdf.add_image(w, h, "/ImageMask true /BitsPerComponent 1 /Decode [1 0]", std::string(15 * 90, '\x3C'));
  // The order matters to the pages below: the first four entries are the JPEGs (RGB, flat RGB,
  // grey and CMYK), the last four are the Flate and unfiltered images.
  std::vector<int> images = {
      pdf.add_image(w, h, rgb8 + "/Filter /DCTDecode", fixtures::make_jpeg(rgb, w, h, 3, 92)),
      // A flat JPEG, which the lossless level turns into shorter Flate data.
      pdf.add_image(w, h, rgb8 + "/Filter /DCTDecode",
                    fixtures::make_jpeg(fixtures::flat_samples(w, h, 3, 200), w, h, 3, 100)),
      pdf.add_image(w, h, "/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /DCTDecode",
                    fixtures::make_jpeg(gray, w, h, 1, 92)),
      pdf.add_image(w, h, "/ColorSpace /DeviceCMYK /BitsPerComponent 8 /Decode [1 0 1 0 1 0 1 0] /Filter /DCTDecode",
                    fixtures::make_jpeg(fixtures::pattern_samples(w, h, 4), w, h, 4, 92)),
      pdf.add_image(w, h, rgb8 + "/Filter /FlateDecode /SMask " + std::to_string(alpha) + " 0 R",
                    fixtures::zlib(rgb, 1)),
      pdf.add_image(w, h,
                    rgb8 + "/Filter /FlateDecode /Mask " + std::to_string(stencil) +
                        " 0 R /DecodeParms << /Predictor 15 /Colors 3 /Columns 120 >>",
                    fixtures::zlib(fixtures::png_filtered(rgb, w, h, 3))),
      pdf.add_image(w, h, rgb8, rgb),  // unfiltered
      pdf.add_image(w, h, "/ColorSpace /DeviceGray /BitsPerComponent 8", gray),
  };
  pdf.add_page(std::vector<int>(images.begin(), images.begin() + 4));
  pdf.add_page(std::vector<int>(images.begin() + 4, images.end()));
  // The number 3 makes the last page read "Alpha 3", which the quality level test looks for.
  pdf.add_text_page("Alpha", 3);
  return pdf.build();
}

// With no step chosen the job is a plain load and save. It still has to give a valid file with the
// same text, two status lines, and counters at zero.
TEST(OptimizePipeline, EveryFlagOffLoadsAndSaves) {
  fixtures::TempDir dir;
  const fs::path input = fixtures::write_file(dir / "in.pdf", fixtures::make_pdf({.pages = 3, .label = "Alpha"}));
  fixtures::ChannelLog log;
  OptimizeJob job;
  job.input = input;
  job.output = dir / "out.pdf";
  job.sender = log.sender();
  auto summary = optimize_file(job);
  ASSERT_TRUE(summary) << summary.error().message();
  const auto events = log.take();
  EXPECT_EQ(fixtures::ChannelLog::statuses(events),
            (std::vector<std::string>{"Analyzing PDF structure…", "Saving output file…"}));
  // Pages, Objects and Images events belong to steps that did not run, so none of them may appear.
  for (const auto& event : events) {
    EXPECT_TRUE(std::holds_alternative<event::Status>(event) || std::holds_alternative<event::BytesWritten>(event));
  }
  EXPECT_EQ(summary->output, job.output);
  EXPECT_EQ(summary->input_size, fs::file_size(input));
  EXPECT_EQ(summary->output_size, fs::file_size(job.output));
  // The counts cannot be negative, so a sum of zero means that each of them is zero.
  EXPECT_EQ(summary->items_removed + summary->images_recompressed + summary->streams_compressed, 0u);
  EXPECT_TRUE(fixtures::qpdf_check(job.output).ok);
  EXPECT_EQ(fixtures::page_texts(job.output), (std::vector<std::string>{"Alpha 1", "Alpha 2", "Alpha 3"}));
}

TEST(OptimizePipeline, StepsSendTheirStatusLinesInOrder) {
  fixtures::TempDir dir;
  const fs::path input = fixtures::write_file(dir / "in.pdf", mixed_file());
  fixtures::ChannelLog log;
  OptimizeJob job = lossless(input, dir / "out.pdf");
  // These three removals add no status line of their own; the expected list below has a single
  // line for all removing.
  job.remove_annotations = job.remove_forms = job.remove_attachments = true;
  job.sender = log.sender();
  ASSERT_TRUE(optimize_file(job));
  const auto events = log.take();
  // The image step sends Images events and no status line of its own.
  EXPECT_EQ(
      fixtures::ChannelLog::statuses(events),
      (std::vector<std::string>{"Analyzing PDF structure…", "Removing metadata and unused objects…",
                                "Compressing page streams…", "Rebuilding PDF structure…", "Saving output file…"}));
  // The index of the variant's active type serves as the kind of an event, so events can be
  // compared without looking at their contents.
  const auto kind = [&](std::size_t index) { return events[index].index(); };
  // Folds runs of the same kind into one entry: Status, Pages, Pages, Objects becomes Status,
  // Pages, Objects. How many events a step sends does not matter then, only the order of the
  // steps.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (order.empty() || order.back() != kind(i)) order.push_back(kind(i));
  }
  // Gives the first place of a kind in that order. The event passed in is a default one, used for
  // its index alone. A kind that was never sent gets the end position, and so cannot come before
  // any other.
  const auto position = [&](auto type) {
    return std::find(order.begin(), order.end(), ProgressEvent(type).index()) - order.begin();
  };
  EXPECT_LT(position(event::Pages{}), position(event::Objects{}));
  EXPECT_LT(position(event::Objects{}), position(event::Images{}));
  EXPECT_LT(position(event::Images{}), position(event::BytesWritten{}));
}

TEST(OptimizePipeline, ChecksBeforeLoading) {
  fixtures::TempDir dir;
  const fs::path input = fixtures::write_file(dir / "in.pdf", fixtures::make_pdf({.label = "Alpha"}));
  // The content "old" is not a PDF; it is there to show later whether the file was touched.
  const fs::path existing = fixtures::write_file(dir / "existing.pdf", "old");
  const fs::path locked = fixtures::write_file(
      dir / "locked.pdf",
      fixtures::encrypt_pdf(fixtures::make_pdf({.label = "Alpha"}), fixtures::Cipher::Aes128, "user", "owner"));
  fixtures::write_file(dir / "damaged.pdf", fixtures::damaged_pdf());
  struct Case {
    std::string name;
    fs::path input, output;
    std::optional<std::string> password;
    ErrorKind kind;
    std::string text;  // the whole display text, when it is fixed
  };
  // The second case spells the input path with a doubled slash, so the strings differ while the
  // path components are equal, and it must be caught like the first. Cases with an empty text are
  // checked by their kind alone.
  const std::vector<Case> cases = {
      {"output is the input",
       input,
       input,
       {},
       ErrorKind::Other,
       "output path equals input path and overwrite is disabled"},
      {"the same components",
       input,
       fs::path(dir.path().string() + "//in.pdf"),
       {},
       ErrorKind::Other,
       "output path equals input path and overwrite is disabled"},
      {"output exists", input, existing, {}, ErrorKind::Other, "output file already exists: " + existing.string()},
      {"input missing", dir / "missing.pdf", dir / "a.pdf", {}, ErrorKind::Io, ""},
      {"input damaged", dir / "damaged.pdf", dir / "b.pdf", {}, ErrorKind::Pdf, ""},
      {"password missing", locked, dir / "c.pdf", {}, ErrorKind::PasswordRequired, ""},
      {"password wrong", locked, dir / "d.pdf", "nope", ErrorKind::IncorrectPassword, "incorrect password"},
  };
  for (const Case& c : cases) {
    // Overwrite stays off here, which the first three cases depend on.
    OptimizeJob job = lossless(c.input, c.output);
    job.password = c.password;
    auto result = optimize_file(job);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error().kind(), c.kind) << c.name << ": " << result.error().message();
    if (!c.text.empty()) {
      EXPECT_EQ(result.error().message(), c.text) << c.name;
    }
  }
  EXPECT_EQ(fixtures::read_file(existing), "old");
  // The listing names every file in the directory, so it would show a partly written output or a
  // leftover temporary file as well.
  EXPECT_EQ(dir.file_names(), (std::vector<std::string>{"damaged.pdf", "existing.pdf", "in.pdf", "locked.pdf"}));

  // With the password and overwrite on, the input itself is still not replaced: nothing of what
  // the steps remove could be had back.
  const std::string locked_bytes = fixtures::read_file(locked);
  OptimizeJob job = lossless(locked, locked);
  job.password = "user";
  // Overwrite gets past the two earlier refusals, and the path then meets a check of its own with
  // a different message. The bytes are compared afterwards to show that the input was left alone.
  job.overwrite = true;
  auto replaced = optimize_file(job);
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error().message(), "output file would replace an input file: " + locked.string());
  EXPECT_EQ(fixtures::read_file(locked), locked_bytes);
  // The same job with another existing file as its output succeeds, so it was the clash with the
  // input that stopped it, not the password or the overwrite flag.
  job.output = existing;
  ASSERT_TRUE(optimize_file(job));
  EXPECT_TRUE(fixtures::qpdf_check(existing).ok);
  EXPECT_EQ(fixtures::page_texts(existing), (std::vector<std::string>{"Alpha 1"}));
  EXPECT_EQ(dir.file_names(), (std::vector<std::string>{"damaged.pdf", "existing.pdf", "in.pdf", "locked.pdf"}));
}

TEST(OptimizePipeline, CancelledBeforeLoadingWritesNothing) {
  fixtures::TempDir dir;
  const fs::path input = fixtures::write_file(dir / "in.pdf", fixtures::make_pdf({.label = "Alpha"}));
  OptimizeJob job = lossless(input, dir / "out.pdf");
  job.cancel = new_cancel_token();
  // The token is cancelled before optimize_file is called, so the result does not depend on
  // timing.
  job.cancel.cancel();
  auto result = optimize_file(job);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "Operation cancelled.");
  EXPECT_EQ(dir.file_names(), (std::vector<std::string>{"in.pdf"}));
}

TEST(OptimizePipeline, StreamCompressionTakesUnfilteredAndAscii85StreamsOnly) {
  fixtures::TempDir dir;
  ImagePdf pdf;
  // The run of 600 equal letters gives Flate plenty to gain, so the unfiltered stream is sure to
  // shrink.
  const std::string text = fixtures::page_content("Alpha", 1) + "\n" + std::string(600, 'x') + "\n";
  // In ASCII85 a single z stands for four zero bytes. The encoded stream is 22 bytes long, and the
  // Flate data has to be shorter than that.
  const std::string a85 = std::string(20, 'z') + "~>";  // 80 zero bytes
  struct Case {
    std::string name;
    int object;
    bool compressed;
  };
  // Predictor 1 means no prediction, so those parameters can be dropped with the old filter. "q Q"
  // has 3 bytes, fewer than the zlib header and checksum alone. The position in the list matters
  // for the metadata stream, which is picked out below as cases[5].
  const std::vector<Case> cases = {
      {"unfiltered", pdf.add_stream("", text), true},
      {"ascii85 with parameters", pdf.add_stream("/Filter /ASCII85Decode /DecodeParms << /Predictor 1 >>", a85),
       true},
      {"ascii85 in an array", pdf.add_stream("/Filter [/ASCII85Decode]", a85), false},
      {"lzw", pdf.add_stream("/Filter /LZWDecode", "\x80\x0B\x60\x50\x22\x0C\x0C\x85\x01"), false},
      {"image without a subtype",
       pdf.add_stream("/Width 60 /Height 10 /ColorSpace /DeviceGray", std::string(600, '\0')), false},
      {"xmp metadata",
       pdf.add_stream("/Type /Metadata /Subtype /XML", "<x:xmpmeta>" + std::string(600, ' ') + "</x:xmpmeta>"),
       false},
      {"too short to gain", pdf.add_stream("", "q Q"), false},
  };
  std::string refs;
  for (const Case& c : cases) refs += std::to_string(c.object) + " 0 R ";
  // References to all the streams go into the page's /PieceInfo, so each is reachable from the
  // page tree although no page draws it.
  pdf.add_page({}, "/PieceInfo << /Keep [" + refs + "] >>");
  const std::string file = pdf.build("/Metadata " + std::to_string(cases[5].object) + " 0 R");
  const fs::path input = fixtures::write_file(dir / "in.pdf", file);

  fixtures::ChannelLog log;
  OptimizeJob job;
  job.input = input;
  job.output = dir / "out.pdf";
  job.compress_streams = true;
  job.sender = log.sender();
  auto summary = optimize_file(job);
  ASSERT_TRUE(summary) << summary.error().message();
  // Two, for the two cases marked as compressed.
  EXPECT_EQ(summary->streams_compressed, 2u);
  bool objects_reported = false;
  for (const auto& event : log.take())
    objects_reported = objects_reported || std::holds_alternative<event::Objects>(event);
  EXPECT_TRUE(objects_reported);

  auto before = load_document(input, std::nullopt);
  auto after = load_document(job.output, std::nullopt);
  ASSERT_TRUE(before && after);
  for (const Case& c : cases) {
    // The same object number is looked up in both files. That works because the numbers are kept
    // when stream compression is the only step.
    const ObjectRef ref{static_cast<std::uint32_t>(c.object), 0};
    const PdfStream& old_stream = *before->get(ref)->as_stream();
    const PdfStream& new_stream = *after->get(ref)->as_stream();
    if (c.compressed) {
      EXPECT_EQ(new_stream.dict.get_name("Filter"), "FlateDecode") << c.name;
      // The old parameters described the old filter; left in place, they would be applied to the
      // Flate data.
      EXPECT_FALSE(new_stream.dict.has("DecodeParms")) << c.name;
      // data() holds the bytes as stored in the file, still encoded, so this compares the space
      // each stream takes up.
      EXPECT_LT(new_stream.data().size(), old_stream.data().size()) << c.name;
    } else {
      // Compares dictionary and data together: a stream that is passed over may not change in any
      // way.
      EXPECT_EQ(new_stream, old_stream) << c.name;
    }
  }
  EXPECT_TRUE(fixtures::qpdf_check(job.output).ok) << fixtures::qpdf_check(job.output).output;
  EXPECT_EQ(fixtures::page_texts(job.output), fixtures::page_texts(input));
}

TEST(OptimizePipeline, LosslessOutputRendersExactlyLikeItsInput) {
  fixtures::TempDir dir;
  const fs::path input = fixtures::write_file(dir / "mixed.pdf", mixed_file());
  // The book uses what the mixed file does not: the fixture's inherit option, pages rotated by 90
  // degrees and a title.
  const fs::path book = fixtures::write_file(
      dir / "book.pdf",
      fixtures::make_pdf({.pages = 4, .label = "Alpha", .inherit = true, .rotate = 90, .title = "Book"}));
  for (const fs::path& source : {input, book}) {
    const fs::path output = dir / ("lossless_" + source.filename().string());
    auto summary = optimize_file(lossless(source, output));
    ASSERT_TRUE(summary) << summary.error().message();
    EXPECT_TRUE(fixtures::qpdf_check(output).ok) << fixtures::qpdf_check(output).output;
    const auto expected = fixtures::render_pages(source);
    const auto actual = fixtures::render_pages(output);
    // The page counts must match before the loop, which uses one index for both lists.
    ASSERT_EQ(actual.size(), expected.size()) << source;
    for (std::size_t page = 0; page < expected.size(); ++page)
      EXPECT_TRUE(actual[page] == expected[page]) << source << " page " << page + 1;
  }
  // Something was recoded, so the comparison above means something.
  auto summary = optimize_file(lossless(input, dir / "again.pdf"));
  ASSERT_TRUE(summary);
  // The flat JPEG is one that the lossless level can store in fewer bytes without changing a
  // pixel.
  EXPECT_GE(summary->images_recompressed, 2u);
  EXPECT_LT(summary->output_size, summary->input_size);
}

TEST(OptimizePipeline, DamagedImageDataStaysAsItWas) {
  fixtures::TempDir dir;
  ImagePdf pdf;
  const std::string corrupt = fixtures::corrupt_jpeg(90, 60);
  const int image = pdf.add_image(90, 60, "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode", corrupt);
  pdf.add_page({image});
  const fs::path input = fixtures::write_file(dir / "in.pdf", pdf.build());
  // The two levels take different routes, Best without loss and Maximum with it, and neither may
  // replace data that it cannot decode.
  for (ImageQuality quality : {ImageQuality::Best, ImageQuality::Maximum}) {
    OptimizeJob job = lossless(input, dir / "out.pdf");
    job.image_quality = quality;
    // Both rounds write to the same out.pdf, so the second would be refused without overwrite.
    job.overwrite = true;
    auto summary = optimize_file(job);
    // One broken image does not fail the job; it is passed over and the rest of the file is still
    // written.
    ASSERT_TRUE(summary) << summary.error().message();
    EXPECT_EQ(summary->images_recompressed, 0u);
    auto output = load_document(job.output, std::nullopt);
    ASSERT_TRUE(output);
    // Looks the image up under its old number and expects the very same bytes, damage included.
    EXPECT_EQ(output->get(ObjectRef{static_cast<std::uint32_t>(image), 0})->as_stream()->data(), corrupt);
  }
}

TEST(OptimizePipeline, EveryQualityLevelWritesAValidSmallerFile) {
  fixtures::TempDir dir;
  const fs::path input = fixtures::write_file(dir / "mixed.pdf", mixed_file());
  for (ImageQuality quality :
       {ImageQuality::Best, ImageQuality::High, ImageQuality::Balanced, ImageQuality::Small, ImageQuality::Maximum}) {
    OptimizeJob job = lossless(input, dir / ("q" + std::to_string(static_cast<int>(quality)) + ".pdf"));
    job.image_quality = quality;
    // Adds the removals that lossless() leaves out, so every step of the job runs at each level.
    job.remove_annotations = job.remove_forms = job.remove_attachments = true;
    auto summary = optimize_file(job);
    ASSERT_TRUE(summary) << summary.error().message();
    EXPECT_TRUE(fixtures::qpdf_check(job.output).ok) << fixtures::qpdf_check(job.output).output;
    EXPECT_LT(summary->output_size, summary->input_size);
    EXPECT_EQ(fixtures::page_texts(job.output).back(), "Alpha 3");
    // Best recodes an image only where that costs no pixel, so the higher count is asked of the
    // lossy levels alone.
    if (quality != ImageQuality::Best) {
      EXPECT_GE(summary->images_recompressed, 6u) << static_cast<int>(quality);
    }
  }
}

// A manual as a typesetter writes one: pages of compressed text, each with a dozen small link
// annotations aimed at other pages, packed into object streams (PDF 1.5). The keys stand in the
// order the loader gives them back, so what a lossless run may change is the file form alone.
PdfDocument manual_like_document(std::uint32_t pages) {
  PdfDocument document;
  document.version = "1.5";
  const ObjectRef catalog{1, 0}, tree{2, 0}, font{3, 0};
  // Each page takes 14 numbers in a row: itself, its content and 12 links. Page 0 is object 4 with
  // content 5 and links 6 to 17, and page 1 starts at 18.
  const std::uint32_t first_page = 4, per_page = 14;  // the page, its content and its links
  auto page_ref = [&](std::uint32_t i) { return ObjectRef{first_page + i * per_page, 0}; };
  auto box = [](double llx, double lly, double urx, double ury) {
    return PdfArray{PdfObject::real(llx), PdfObject::real(lly), PdfObject::real(urx), PdfObject::real(ury)};
  };
  PdfArray kids;
  for (std::uint32_t i = 0; i < pages; ++i) {
    const ObjectRef page = page_ref(i), content{page.number + 1, 0};
    PdfStream stream;
    stream.dict.set("Filter", PdfObject::name("FlateDecode"));
    // The data is stored already compressed, to match the /Filter entry set just above.
    stream.set_data(*flate_compress(fixtures::page_content("Section " + std::to_string(i), 1)));
    document.set(content, std::move(stream));
    PdfArray annots;
    // Runs k from 0 to 11, the 12 numbers left after the page and its content.
    for (std::uint32_t k = 0; k + 2 < per_page; ++k) {
      const ObjectRef link{page.number + 2 + k, 0};
      const double y = 700.0 - 40 * k;
      // Link k of page i leads to page i + k + 1, wrapping round at the end: from page 199 of 200
      // the first link goes to page 0. The target may not have been built yet, which is fine,
      // since its number is known from page_ref. The null at the end of /Dest keeps the reader's
      // zoom.
      document.set(
          link,
          PdfDictionary{{"Border", PdfArray{PdfObject::integer(0), PdfObject::integer(0), PdfObject::integer(0)}},
                        {"Dest", PdfArray{PdfObject(page_ref((i + k + 1) % pages)), PdfObject::name("XYZ"),
                                          PdfObject::real(72), PdfObject::real(y), PdfObject::null()}},
                        {"Rect", box(72, y, 300, y + 12)},
                        {"Subtype", PdfObject::name("Link")},
                        {"Type", PdfObject::name("Annot")}});
      annots.emplace_back(link);
    }
    // Set after the links, once the list of annotations is complete and can be moved in.
    document.set(page, PdfDictionary{{"Annots", std::move(annots)},
                                     {"Contents", content},
                                     {"MediaBox", box(0, 0, 612, 792)},
                                     {"Parent", tree},
                                     {"Resources", PdfDictionary{{"Font", PdfDictionary{{"F1", font}}}}},
                                     {"Type", PdfObject::name("Page")}});
    kids.emplace_back(page);
  }
  document.set(font, PdfDictionary{{"BaseFont", PdfObject::name("Helvetica")},
                                   {"Subtype", PdfObject::name("Type1")},
                                   {"Type", PdfObject::name("Font")}});
  // The page tree comes last because its /Kids are gathered in the loop; the pages could name it
  // as /Parent earlier, its number being fixed.
  document.set(
      tree, PdfDictionary{
                {"Count", PdfObject::integer(pages)}, {"Kids", std::move(kids)}, {"Type", PdfObject::name("Pages")}});
  document.set(catalog, PdfDictionary{{"Pages", tree}, {"Type", PdfObject::name("Catalog")}});
  document.trailer.set("Root", catalog);
  return document;
}

// Run from the window, Optimize has a cancel token; a file of many small objects must still come
// out packed, or the lossless result is far larger than what it was given.
TEST(OptimizePipeline, LosslessOptimizeOfAFileOfManySmallObjectsIsNoLarger) {
  fixtures::TempDir dir;
  const fs::path input = dir / "manual.pdf";
  const PdfDocument manual = manual_like_document(200);
  // 200 pages of 14 objects plus catalog, tree and font make 2803, well above the bound.
  ASSERT_GE(manual.objects.size(), 2000u);
  ASSERT_TRUE(save_document(manual, input, {}, {}).ok());
  // The input must be packed itself, or being no larger than it would prove little. The type name
  // can be found by a plain search because the dictionary of an object stream is not compressed.
  ASSERT_NE(fixtures::read_file(input).find("/ObjStm"), std::string::npos);
  OptimizeJob job = lossless(input, dir / "out.pdf");
  // The token is never cancelled; its mere presence is what the test needs.
  job.cancel = new_cancel_token();
  auto summary = optimize_file(job);
  ASSERT_TRUE(summary) << summary.error().message();
  EXPECT_LE(summary->output_size, summary->input_size);
  EXPECT_EQ(summary->output_size, fs::file_size(job.output));
  EXPECT_NE(fixtures::read_file(job.output).find("/ObjStm"), std::string::npos);
  const auto check = fixtures::qpdf_check(job.output);
  EXPECT_TRUE(check.ok) << check.output;
  EXPECT_EQ(fixtures::page_texts(job.output), fixtures::page_texts(input));
  // Every link still leads to its page.
  auto out = load_document(job.output, std::nullopt);
  ASSERT_TRUE(out.ok()) << out.error().message();
  std::size_t links = 0;
  for (const ObjectRef& page : out->page_refs()) {
    for (const PdfObject& annot : *out->get_dictionary(page)->get("Annots")->as_array()) {
      // Follows each link in the reloaded file: the first element of /Dest is a reference, and the
      // object behind it must still be a page, whatever numbers the objects now have.
      const PdfArray& dest = *out->get_dictionary(*annot.as_reference())->get("Dest")->as_array();
      EXPECT_TRUE(out->get_dictionary(*dest.front().as_reference())->get_name("Type") == "Page");
      ++links;
    }
  }
  // The count, 200 x 12 = 2400, makes sure that no link was dropped, which the loop alone would
  // not notice.
  EXPECT_EQ(links, 200u * 12);
}

}  // namespace
}  // namespace pdf_core
