/*
 * Turns RGB pixels into progressive JPEG data, rewrites JPEG coefficients under other scan scripts
 * to find a shorter file, and decodes JPEG data in full or in bands. Each public function zeroes a
 * heap record, passes it to a run function that drives libjpeg, then takes over the malloc'd
 * buffers before looking at success, so a failed run frees them too. Errors from libjpeg and from
 * the checks here meet in one error manager, whose message becomes the returned error. An encode
 * with scan search first writes the standard layout, then feeds that file to the search.
 */
#include "operations/optimize/jpeg_codec.hpp"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "operations/optimize/jpeg_trellis.hpp"

namespace pdf_core {

// The table is symmetric, so reading it by rows or by columns gives the same result. Entries go up
// to 418, beyond what an 8-bit table entry can hold.
const std::array<unsigned int, 64> jpeg_base_quant_table = {
    16, 16, 16,  18,  25,  37,  56,  85,   //
    16, 17, 20,  27,  34,  40,  53,  75,   //
    16, 20, 24,  31,  43,  62,  91,  135,  //
    18, 27, 31,  40,  53,  74,  106, 156,  //
    25, 34, 43,  53,  69,  94,  131, 189,  //
    37, 40, 62,  74,  94,  124, 169, 238,  //
    56, 53, 91,  106, 131, 169, 226, 311,  //
    85, 75, 135, 156, 189, 238, 311, 418,  //
};

// Quality 75 gives scale 50, so 16 becomes (800 + 50) / 100 = 8 and 85 becomes 43. Quality 50
// gives scale 100 and returns the base table unchanged.
std::array<unsigned int, 64> scaled_quant_table(int quality) {
  quality = std::clamp(quality, 1, 100);
  const long scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  std::array<unsigned int, 64> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const long entry = (static_cast<long>(jpeg_base_quant_table[i]) * scale + 50) / 100;
    // The lower bound matters at quality 100, where the scale is 0 and each entry comes out as 0,
    // which is no valid divisor; it becomes 1. The largest result, 418 at quality 1, is 20900,
    // below the upper bound.
    table[i] = static_cast<unsigned int>(std::clamp(entry, 1L, 32767L));
  }
  return table;
}

namespace {

// libjpeg ends every error with a long jump back into the function that called setjmp. A long
// jump skips destructors, so the functions from here to the end of this namespace that call
// setjmp, and everything libjpeg calls back, hold plain data only: every buffer they own sits
// in the job record passed in, and the wrappers below free it after the function returned.

struct ErrorManager {
  jpeg_error_mgr pub;  // first, so that libjpeg's pointer to it is a pointer to the manager
  // Valid only while the run function that called setjmp is still active.
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Raises an error found by this code along the same path as libjpeg's own, so the run functions
// need a single cleanup branch. Text longer than the message array is cut.
[[noreturn]] void fail(ErrorManager* errors, const char* text) {
  std::snprintf(errors->message, sizeof errors->message, "%s", text);
  std::longjmp(errors->jump, 1);
}

// libjpeg requires that this handler does not return. The message is formatted before the jump,
// while the codec object holding its parameters still exists.
[[noreturn]] void error_exit(j_common_ptr cinfo) {
  ErrorManager* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings are counted by libjpeg; nothing is ever printed.
void output_message(j_common_ptr) {}

// jpeg_std_error fills the whole handler table and clears the warning count, so the two overrides
// must come after it. An empty message makes jpeg_error fall back to its general text.
void init_errors(ErrorManager* errors) {
  jpeg_std_error(&errors->pub);
  errors->pub.error_exit = error_exit;
  errors->pub.output_message = output_message;
  errors->message[0] = '\0';
}

// A destination that grows its own malloc'd buffer (kept in the record, so it can be freed
// after an error).
struct GrowingDestination {
  jpeg_destination_mgr pub;  // first, as libjpeg sees only this part
  // Null until destination_init first runs; whoever owns the record must free it.
  unsigned char* buffer;
  std::size_t capacity;
  // Set by destination_term, so it stays 0 when a run fails before its output is complete.
  std::size_t size;
};

GrowingDestination* destination_of(j_compress_ptr cinfo) {
  return reinterpret_cast<GrowingDestination*>(cinfo->dest);
}

// libjpeg calls this as compression starts. A buffer left by an earlier run is reused at its grown
// capacity, so later trials of the scan search rarely need to grow it again.
void destination_init(j_compress_ptr cinfo) {
  GrowingDestination* d = destination_of(cinfo);
  if (!d->buffer) {
    d->capacity = 1 << 16;
    d->buffer = static_cast<unsigned char*>(std::malloc(d->capacity));
    if (!d->buffer) fail(reinterpret_cast<ErrorManager*>(cinfo->err), "out of memory");
  }
  d->pub.next_output_byte = d->buffer;
  d->pub.free_in_buffer = d->capacity;
  d->size = 0;
}

boolean destination_empty(j_compress_ptr cinfo) {
  // Called with the whole buffer full.
  GrowingDestination* d = destination_of(cinfo);
  // libjpeg expects the whole buffer to be consumed here, whatever free_in_buffer says. From 65536
  // full bytes the capacity becomes 131072, and writing goes on at offset 65536 with 65536 bytes
  // free.
  const std::size_t used = d->capacity;
  void* grown = std::realloc(d->buffer, d->capacity * 2);
  // A failed realloc leaves the old block in place and still in the record, so it is freed after
  // the jump like any other buffer.
  if (!grown) fail(reinterpret_cast<ErrorManager*>(cinfo->err), "out of memory");
  d->buffer = static_cast<unsigned char*>(grown);
  d->capacity *= 2;
  // realloc may have moved the block, so the write position is rebuilt from the new address.
  d->pub.next_output_byte = d->buffer + used;
  d->pub.free_in_buffer = d->capacity - used;
  // TRUE tells libjpeg to go on; FALSE would suspend the compressor.
  return TRUE;
}

// Called from jpeg_finish_compress. With a capacity of 65536 and 60000 bytes still free, the file
// is 5536 bytes long.
void destination_term(j_compress_ptr cinfo) {
  GrowingDestination* d = destination_of(cinfo);
  d->size = d->capacity - d->pub.free_in_buffer;
}

// Must follow jpeg_create_compress, which clears the destination pointer.
void attach_destination(j_compress_ptr cinfo, GrowingDestination* d) {
  d->pub.init_destination = destination_init;
  d->pub.empty_output_buffer = destination_empty;
  d->pub.term_destination = destination_term;
  cinfo->dest = &d->pub;
}

// The standard progression (DC and AC in two successive-approximation passes each), with luma
// AC split after coefficient `split` in its first pass.
struct ScanScript {
  // Exactly as many entries as progressive_script adds; add_scan does not check the bound. libjpeg
  // keeps a pointer to this array, so the script must outlive the compression that uses it.
  jpeg_scan_info scans[10];
  int count;
};

// Appends one scan over consecutive components: coefficients ss to se, with ah the previous and al
// the new low bit position. An ah of 0 marks a first pass.
void add_scan(ScanScript* script, int components, int first_component, int ss, int se, int ah, int al) {
  jpeg_scan_info* scan = &script->scans[script->count++];
  scan->comps_in_scan = components;
  for (int c = 0; c < components; ++c) scan->component_index[c] = first_component + c;
  scan->Ss = ss;
  scan->Se = se;
  scan->Ah = ah;
  scan->Al = al;
}

// With split 5, luma AC is sent as coefficients 1 to 5 and 6 to 63 without their two lowest bits,
// then two refinement scans over 1 to 63 add one bit each. Refinements must follow the first
// passes they refine. The split must lie in 1..62, since 63 would start the second luma range at
// 64. AC scans carry one component each, as progressive JPEG demands.
void progressive_script(int split, ScanScript* script) {
  script->count = 0;
  add_scan(script, 3, 0, 0, 0, 0, 1);
  add_scan(script, 1, 0, 1, split, 0, 2);
  add_scan(script, 1, 2, 1, 63, 0, 1);
  add_scan(script, 1, 1, 1, 63, 0, 1);
  add_scan(script, 1, 0, split + 1, 63, 0, 2);
  add_scan(script, 1, 0, 1, 63, 2, 1);
  add_scan(script, 3, 0, 0, 0, 1, 0);
  add_scan(script, 1, 2, 1, 63, 1, 0);
  add_scan(script, 1, 1, 1, 63, 1, 0);
  add_scan(script, 1, 0, 1, 63, 1, 0);
}

void set_jfif_density(j_compress_ptr cinfo) {
  cinfo->write_JFIF_header = TRUE;
  cinfo->JFIF_major_version = 1;
  cinfo->JFIF_minor_version = 1;
  cinfo->density_unit = 1;  // dots per inch
  cinfo->X_density = 72;
  cinfo->Y_density = 72;
}

// Must stay plain data, as encode_jpeg clears it with memset. The pixels are borrowed from the
// caller; the output buffer belongs to the record.
struct EncodeRecord {
  const unsigned char* rgb;
  JDIMENSION width;
  JDIMENSION height;
  unsigned int quant[64];
  bool trellis;
  ScanScript script;
  GrowingDestination out;
  ErrorManager errors;
};

// YCbCr at 4:2:0, the scaled table for every component, optimised Huffman tables, the
// progressive script, no restart markers, JFIF at 72 dpi.
void configure_encoder(j_compress_ptr cinfo, EncodeRecord* job) {
  // The input format has to be set before jpeg_set_defaults, which derives the other parameters
  // from it. jpeg_set_colorspace then resets sampling factors and table numbers, so the component
  // settings come last.
  cinfo->image_width = job->width;
  cinfo->image_height = job->height;
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_RGB;
  jpeg_set_defaults(cinfo);
  jpeg_set_colorspace(cinfo, JCS_YCbCr);
  cinfo->comp_info[0].h_samp_factor = 2;
  cinfo->comp_info[0].v_samp_factor = 2;
  for (int c = 1; c < 3; ++c) {
    cinfo->comp_info[c].h_samp_factor = 1;
    cinfo->comp_info[c].v_samp_factor = 1;
  }
  // The table is scaled already; a factor of 100 takes it as it is.
  jpeg_add_quant_table(cinfo, 0, job->quant, 100, FALSE);
  // Both slots hold the same values. The final FALSE lets entries above 255 stand instead of being
  // cut to the baseline limit, which low qualities need.
  jpeg_add_quant_table(cinfo, 1, job->quant, 100, FALSE);
  cinfo->comp_info[0].quant_tbl_no = 0;
  cinfo->comp_info[1].quant_tbl_no = 1;
  cinfo->comp_info[2].quant_tbl_no = 1;
  cinfo->optimize_coding = TRUE;
  cinfo->restart_interval = 0;
  cinfo->restart_in_rows = 0;
  cinfo->dct_method = JDCT_ISLOW;
  set_jfif_density(cinfo);
  // A scan script with spectral ranges and bit positions is what makes libjpeg write a progressive
  // file.
  cinfo->scan_info = job->script.scans;
  cinfo->num_scans = job->script.count;
}

// libjpeg's own path: its colour conversion, downsampling, transform and rounding quantiser.
void write_pixels(j_compress_ptr cinfo, EncodeRecord* job) {
  // Passing TRUE has the quantisation and Huffman tables written, giving a complete file.
  jpeg_start_compress(cinfo, TRUE);
  const std::size_t stride = static_cast<std::size_t>(job->width) * 3;
  JSAMPROW rows[16];
  // Sixteen rows are one row of MCUs at 4:2:0. The loop follows next_scanline, so if libjpeg takes
  // fewer rows than offered, the rest are offered again.
  while (cinfo->next_scanline < cinfo->image_height) {
    JDIMENSION n = 0;
    while (n < 16 && cinfo->next_scanline + n < cinfo->image_height) {
      rows[n] = const_cast<JSAMPROW>(job->rgb + (cinfo->next_scanline + n) * stride);
      ++n;
    }
    jpeg_write_scanlines(cinfo, rows, n);
  }
}

static_assert(std::is_same_v<JCOEF, std::int16_t>, "coefficient planes are libjpeg's blocks");

// Our own path: the coefficients quantised by the trellis, written through libjpeg's coefficient
// interface into the same progressive stream. The arrays are whole images in memory, so one
// access gives every row; libjpeg pads the MCUs at the edges with blocks of its own.
void write_trellis_coefficients(j_compress_ptr cinfo, EncodeRecord* job) {
  jvirt_barray_ptr arrays[3];
  CoefficientPlane planes[3];
  JDIMENSION stored_rows[3];
  for (int c = 0; c < 3; ++c) {
    // As libjpeg sizes each component: ceil(width x h / (max h x 8)) blocks.
    const std::uint64_t block_pixels = c == 0 ? 8 : 16;
    // A chroma block covers 16 image pixels each way because of the subsampling. For a width of
    // 17, luma needs (17 + 7) / 8 = 3 blocks and chroma (17 + 15) / 16 = 2. The sum is done in 64
    // bits so that it cannot wrap.
    const auto blocks_across = static_cast<JDIMENSION>((std::uint64_t{job->width} + block_pixels - 1) / block_pixels);
    const auto blocks_down = static_cast<JDIMENSION>((std::uint64_t{job->height} + block_pixels - 1) / block_pixels);
    const auto h = static_cast<JDIMENSION>(cinfo->comp_info[c].h_samp_factor);
    const auto v = static_cast<JDIMENSION>(cinfo->comp_info[c].v_samp_factor);
    // Rounds up to whole MCUs: 3 luma block rows with a factor of 2 are stored as 4. The plane
    // keeps the unrounded 3.
    stored_rows[c] = (blocks_down + v - 1) / v * v;
    // The arrays are pre-zeroed, so blocks added by the rounding start out as zeros. The last
    // argument allows access to all rows at once, which the single access below relies on.
    // Requests must come before the arrays are realised.
    arrays[c] = (*cinfo->mem->request_virt_barray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, TRUE,
                                                   (blocks_across + h - 1) / h * h, stored_rows[c], stored_rows[c]);
    planes[c].width_in_blocks = blocks_across;
    planes[c].height_in_blocks = blocks_down;
  }
  (*cinfo->mem->realize_virt_arrays)(reinterpret_cast<j_common_ptr>(cinfo));
  for (int c = 0; c < 3; ++c) {
    planes[c].rows =
        (*cinfo->mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(cinfo), arrays[c], 0, stored_rows[c], TRUE);
  }
  // The planes must be filled before the compressor is finished: jpeg_write_coefficients sets up
  // the output, and the coefficients are entropy coded in jpeg_finish_compress.
  trellis_quantise_image(job->rgb, job->width, job->height, job->quant, planes);
  jpeg_write_coefficients(cinfo, arrays);
}

bool run_encode(EncodeRecord* job) {
  jpeg_compress_struct cinfo;
  // Cleared before setjmp, so that the cleanup branch can destroy the object even if its creation
  // failed.
  std::memset(&cinfo, 0, sizeof cinfo);
  init_errors(&job->errors);
  cinfo.err = &job->errors.pub;
  if (setjmp(job->errors.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  attach_destination(&cinfo, &job->out);
  configure_encoder(&cinfo, job);
  // libjpeg refuses images beyond its dimensions, with its own message, as it starts; the pixel
  // path gets there before any work is done.
  if (job->trellis && job->width <= JPEG_MAX_DIMENSION && job->height <= JPEG_MAX_DIMENSION) {
    write_trellis_coefficients(&cinfo, job);
  } else {
    write_pixels(&cinfo, job);
  }
  // With several scans most of the output is produced here, so a memory or output error can still
  // jump back from this call.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

// Borrows the JPEG data and the split list. Two output buffers are enough for any number of
// splits, because the loser of each comparison is overwritten by the next trial.
struct SearchRecord {
  const unsigned char* data;
  unsigned long size;
  const int* splits;
  std::size_t count;
  GrowingDestination best;  // empty while the input is the shortest
  GrowingDestination trial;
  ErrorManager errors;
};

bool run_search(SearchRecord* job) {
  jpeg_decompress_struct source;
  jpeg_compress_struct target;
  // Both objects are cleared up front because an error while reading the source reaches the
  // cleanup branch before the target has been created.
  std::memset(&source, 0, sizeof source);
  std::memset(&target, 0, sizeof target);
  init_errors(&job->errors);
  source.err = &job->errors.pub;
  target.err = &job->errors.pub;
  if (setjmp(job->errors.jump)) {
    jpeg_destroy_compress(&target);
    jpeg_destroy_decompress(&source);
    return false;
  }
  jpeg_create_decompress(&source);
  jpeg_mem_src(&source, job->data, job->size);
  if (jpeg_read_header(&source, TRUE) != JPEG_HEADER_OK) fail(&job->errors, "no image in JPEG data");
  // The script names components 0 to 2 explicitly, so another component count could not be written
  // with it.
  if (source.num_components != 3) fail(&job->errors, "scan search needs three components");
  // The quantised coefficients are read once and shared by all trials without any inverse
  // transform, which keeps the rewrite lossless. They live in the source's memory, so the source
  // is finished after the loop.
  jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&source);
  for (std::size_t i = 0; i < job->count; ++i) {
    ScanScript script;
    progressive_script(job->splits[i], &script);
    jpeg_create_compress(&target);
    jpeg_copy_critical_parameters(&source, &target);
    // The parameter copy sets defaults and may take over the source's density, so this and the
    // settings below must follow it.
    set_jfif_density(&target);
    target.optimize_coding = TRUE;
    target.restart_interval = 0;
    target.scan_info = script.scans;
    target.num_scans = script.count;
    attach_destination(&target, &job->trial);
    jpeg_write_coefficients(&target, coefficients);
    jpeg_finish_compress(&target);
    jpeg_destroy_compress(&target);
    const std::size_t best_size = job->best.buffer ? job->best.size : job->size;
    // The comparison is strict, so a tie keeps the earlier file. With an input of 1000 bytes and
    // trials of 990, 995 and 980, the first and third become the best.
    if (job->trial.size < best_size) {
      // Swapping the records keeps both buffers owned and leaves the beaten one for the next
      // trial. The copied write positions do not matter, as destination_init sets them anew.
      GrowingDestination kept = job->best;
      job->best = job->trial;
      job->trial = kept;
    }
  }
  jpeg_finish_decompress(&source);
  jpeg_destroy_decompress(&source);
  return true;
}

// The upper fields are inputs and the lower ones results. In band mode the height ends up as the
// number of stacked rows, not the image's height.
struct DecodeRecord {
  const unsigned char* data;
  unsigned long size;
  int color_transform;
  std::uint64_t max_pixels;
  JDIMENSION band_rows;
  JDIMENSION band_period;
  bool header_only;
  // Allocated by run_decode and taken over by decode_jpeg, also after a failure.
  unsigned char* samples;
  JDIMENSION width;
  JDIMENSION height;
  int components;
  bool progressive;
  ErrorManager errors;
};

bool run_decode(DecodeRecord* job) {
  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  init_errors(&job->errors);
  cinfo.err = &job->errors.pub;
  if (setjmp(job->errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, job->data, job->size);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) fail(&job->errors, "no image in JPEG data");
  job->width = cinfo.image_width;
  job->height = cinfo.image_height;
  job->components = cinfo.num_components;
  job->progressive = cinfo.progressive_mode;
  // Leaves before the component and size checks, so the header of an image that decoding would
  // refuse can still be reported.
  if (job->header_only) {
    jpeg_destroy_decompress(&cinfo);
    return true;
  }
  const int components = cinfo.num_components;
  if (components != 1 && components != 3 && components != 4) fail(&job->errors, "unsupported JPEG component count");
  const std::uint64_t pixels = std::uint64_t{cinfo.image_width} * cinfo.image_height;
  if (pixels == 0) fail(&job->errors, "empty JPEG image");
  // Checked before jpeg_start_decompress, which for a progressive file takes memory for the whole
  // image's coefficients.
  if (job->max_pixels != 0 && pixels > job->max_pixels) fail(&job->errors, "JPEG image too large");
  // Replaces the colour space libjpeg guessed from the markers, which has to happen before
  // decompression starts. A negative value keeps the guess.
  if (job->color_transform >= 0 && components == 3)
    cinfo.jpeg_color_space = job->color_transform ? JCS_YCbCr : JCS_RGB;
  if (job->color_transform >= 0 && components == 4)
    cinfo.jpeg_color_space = job->color_transform ? JCS_YCCK : JCS_CMYK;
  cinfo.out_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != components) fail(&job->errors, "unexpected JPEG output components");
  const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * static_cast<std::size_t>(components);
  if (job->band_period != 0) {
    // The row pointer array holds 16 entries, and bands longer than their period would overlap.
    if (job->band_rows == 0 || job->band_rows > 16 || job->band_rows > job->band_period) {
      fail(&job->errors, "bad JPEG band layout");
    }
    JDIMENSION bands = 0;
    // Counts the bands that fit completely. With 100 rows, bands of 16 and a period of 40, bands
    // start at 0, 40 and 80, giving 48 stacked rows; with 90 rows the third would have only 10, so
    // it is left out. The break stops before the row passes the image height, where the unsigned
    // subtraction would wrap.
    for (JDIMENSION row = 0; cinfo.output_height - row >= job->band_rows; row += job->band_period) {
      ++bands;
      if (cinfo.output_height - row <= job->band_period) break;
    }
    job->height = bands * job->band_rows;
    // An image shorter than one band gives 0 rows; asking for at least one row's bytes avoids
    // malloc(0), which may return null and look like a failure.
    job->samples = static_cast<unsigned char*>(std::malloc(stride * std::max<JDIMENSION>(job->height, 1)));
    if (!job->samples) fail(&job->errors, "out of memory");
    JSAMPROW rows[16];
    for (JDIMENSION band = 0; band < bands; ++band) {
      const JDIMENSION first = band * job->band_period;
      // In the example above the gap is 24 rows after each band of 16. The first band starts at
      // row 0 and skips nothing.
      if (first > cinfo.output_scanline) {
        const JDIMENSION gap = first - cinfo.output_scanline;
        if (jpeg_skip_scanlines(&cinfo, gap) != gap) fail(&job->errors, "JPEG data ends early");
      }
      JDIMENSION read = 0;
      while (read < job->band_rows) {
        JDIMENSION n = 0;
        // libjpeg may return fewer rows than asked, so the pointers are rebuilt from the rows
        // already read. Row 3 of band 2 is image row 83 and lands in stacked row 35.
        for (; read + n < job->band_rows; ++n) rows[n] = job->samples + (band * job->band_rows + read + n) * stride;
        const JDIMENSION got = jpeg_read_scanlines(&cinfo, rows, n);
        if (got == 0) fail(&job->errors, "JPEG data ends early");
        read += got;
      }
    }
    if (cinfo.err->num_warnings != 0) fail(&job->errors, "damaged JPEG data");
    // The rows after the last band are never read: the decoder is dropped, not finished.
    jpeg_destroy_decompress(&cinfo);
    return true;
  }
  job->samples = static_cast<unsigned char*>(std::malloc(stride * cinfo.output_height));
  if (!job->samples) fail(&job->errors, "out of memory");
  JSAMPROW rows[16];
  while (cinfo.output_scanline < cinfo.output_height) {
    JDIMENSION n = 0;
    while (n < 16 && cinfo.output_scanline + n < cinfo.output_height) {
      rows[n] = job->samples + (cinfo.output_scanline + n) * stride;
      ++n;
    }
    if (jpeg_read_scanlines(&cinfo, rows, n) == 0) fail(&job->errors, "JPEG data ends early");
  }
  // libjpeg only warns about damaged data and fills in what is missing; such an image is not
  // worth recoding.
  if (cinfo.err->num_warnings != 0) fail(&job->errors, "damaged JPEG data");
  jpeg_finish_decompress(&cinfo);
  // Finishing reads on to the end of the data and can raise further warnings, hence the second
  // check.
  if (cinfo.err->num_warnings != 0) fail(&job->errors, "damaged JPEG data");
  jpeg_destroy_decompress(&cinfo);
  return true;
}

PdfCoreError jpeg_error(const ErrorManager& errors) {
  return PdfCoreError::other(errors.message[0] ? errors.message : "JPEG codec failure");
}

}  // namespace

Result<std::string> encode_jpeg(const unsigned char* rgb, std::uint32_t width, std::uint32_t height,
                                const JpegEncodeSettings& settings) {
  if (width == 0 || height == 0) return PdfCoreError::other("cannot encode zero-sized image");
  // The record lives on the heap, so its contents stay defined after a long jump, unlike plain
  // locals changed since setjmp.
  auto job = std::make_unique<EncodeRecord>();
  std::memset(job.get(), 0, sizeof *job);
  job->rgb = rgb;
  job->width = width;
  job->height = height;
  const auto quant = scaled_quant_table(settings.quality);
  std::copy(quant.begin(), quant.end(), job->quant);
  job->trellis = settings.quantiser == JpegQuantiser::Trellis;
  progressive_script(5, &job->script);
  const bool ok = run_encode(job.get());
  Bytes owned = Bytes::adopt(job->out.buffer, job->out.size);
  if (!ok) return jpeg_error(job->errors);
  std::string encoded(reinterpret_cast<const char*>(owned.data()), job->out.size);
  // Releases the encoder's buffer once it is copied, so it does not add to the memory the scan
  // search needs.
  owned = Bytes();
  if (!settings.search_scans) return encoded;

  // Leaves 2, 8, 12 and 18 to try. If the search fails, its error is returned and the file already
  // encoded is dropped.
  int splits[jpeg_scan_splits.size()];
  std::size_t count = 0;
  for (int split : jpeg_scan_splits) {
    if (split != 5) splits[count++] = split;  // 5 is the layout just written
  }
  return shortest_scan_layout(encoded, splits, count);
}

Result<std::string> shortest_scan_layout(std::string_view jpeg, const int* splits, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Checked up front, before any work: outside 1..62 one of the two luma AC ranges would be
    // empty.
    if (splits[i] < 1 || splits[i] > 62) return PdfCoreError::other("scan split out of range");
  }
  auto job = std::make_unique<SearchRecord>();
  std::memset(job.get(), 0, sizeof *job);
  job->data = reinterpret_cast<const unsigned char*>(jpeg.data());
  job->size = static_cast<unsigned long>(jpeg.size());
  job->splits = splits;
  job->count = count;
  const bool ok = run_search(job.get());
  Bytes best = Bytes::adopt(job->best.buffer, job->best.size);
  Bytes trial = Bytes::adopt(job->trial.buffer, job->trial.size);
  if (!ok) return jpeg_error(job->errors);
  // No trial beat the input, or the split list was empty, so the input is returned as a copy.
  if (!best.data()) return std::string(jpeg);
  return std::string(reinterpret_cast<const char*>(best.data()), job->best.size);
}

// Stops after the header, so no sample buffer is allocated and there is nothing to take over.
Result<JpegInfo> read_jpeg_info(std::string_view jpeg) {
  auto job = std::make_unique<DecodeRecord>();
  std::memset(job.get(), 0, sizeof *job);
  job->data = reinterpret_cast<const unsigned char*>(jpeg.data());
  job->size = static_cast<unsigned long>(jpeg.size());
  job->header_only = true;
  if (!run_decode(job.get())) return jpeg_error(job->errors);
  return JpegInfo{job->width, job->height, job->components, job->progressive};
}

Result<JpegPixels> decode_jpeg(std::string_view jpeg, const JpegDecodeOptions& options) {
  auto job = std::make_unique<DecodeRecord>();
  std::memset(job.get(), 0, sizeof *job);
  job->data = reinterpret_cast<const unsigned char*>(jpeg.data());
  job->size = static_cast<unsigned long>(jpeg.size());
  job->color_transform = options.color_transform;
  job->max_pixels = options.max_pixels;
  job->band_rows = options.band_rows;
  job->band_period = options.band_period;
  const bool ok = run_decode(job.get());
  // Uses the record's height, which matches the allocation in band mode as well. If the header
  // could not be read, the cleared fields make this 0.
  const std::size_t size = std::size_t{job->width} * job->height * static_cast<std::size_t>(job->components);
  Bytes samples = Bytes::adopt(job->samples, size);
  if (!ok) return jpeg_error(job->errors);
  return JpegPixels{job->width, job->height, job->components, std::move(samples)};
}

}  // namespace pdf_core
