#include "pdf_core/stream_codec.hpp"

#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "document/qpdf_bridge.hpp"

namespace pdf_core {

namespace {

// Collects decoded bytes and gives up once they pass the limit.
class BoundedSink : public Pipeline {
 public:
  BoundedSink(std::string& out, std::size_t limit) : Pipeline("bounded sink", nullptr), out_(out), limit_(limit) {}
  void write(unsigned char const* data, size_t len) override {
    if (len > limit_ - std::min(limit_, out_.size())) throw std::length_error("decoded stream too large");
    out_.append(reinterpret_cast<const char*>(data), len);
  }
  void finish() override {}

 private:
  std::string& out_;
  std::size_t limit_;
};

// Collects decoded bytes in memory mapped for them alone, with huge pages where the system has
// them (a large image then costs a few page faults, not thousands), and gives up once they pass
// the limit.
class MappedSink : public Pipeline {
 public:
  MappedSink(std::size_t capacity, std::size_t limit) : Pipeline("mapped sink", nullptr), limit_(limit) {
    map(std::max(capacity, page_size()));
  }
  ~MappedSink() override {
    if (address_) ::munmap(address_, capacity_);
  }
  MappedSink(const MappedSink&) = delete;
  MappedSink& operator=(const MappedSink&) = delete;

  void write(unsigned char const* data, size_t len) override {
    if (len > limit_ - std::min(limit_, size_)) throw std::length_error("decoded stream too large");
    if (len > capacity_ - size_) grow(std::max(capacity_ * 2, size_ + len));
    std::memcpy(static_cast<char*>(address_) + size_, data, len);
    size_ += len;
  }
  void finish() override {}

  // The bytes, owned by the stream from now on; the pages past them go back at once.
  StreamBytes take() {
    const std::size_t used = round_up(std::max<std::size_t>(size_, 1));
    if (used < capacity_) {
      ::munmap(static_cast<char*>(address_) + used, capacity_ - used);
      capacity_ = used;
    }
    void* address = std::exchange(address_, nullptr);
    const std::size_t capacity = capacity_;
    std::shared_ptr<const void> owner(address,
                                      [capacity](const void* p) { ::munmap(const_cast<void*>(p), capacity); });
    return StreamBytes(std::move(owner), std::string_view(static_cast<const char*>(address), size_));
  }

 private:
  static std::size_t page_size() {
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
  }
  static std::size_t round_up(std::size_t bytes) { return (bytes + page_size() - 1) / page_size() * page_size(); }
  // Maps `capacity` bytes on a huge page boundary, and faults them in with one call: the bytes
  // are all written next, and a fault each costs more than the call.
  void map(std::size_t capacity) {
    constexpr std::size_t huge_page = std::size_t{2} << 20;
    capacity = round_up(capacity);
    const std::size_t reserved = capacity + huge_page;
    void* mapped = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + huge_page - 1) & ~(huge_page - 1);
    if (aligned > start) ::munmap(mapped, aligned - start);
    if (const std::uintptr_t end = start + reserved; end > aligned + capacity)
      ::munmap(reinterpret_cast<void*>(aligned + capacity), end - (aligned + capacity));
    address_ = reinterpret_cast<void*>(aligned);
    capacity_ = capacity;
    ::madvise(address_, capacity_, MADV_HUGEPAGE);
    ::madvise(address_, capacity_, MADV_POPULATE_WRITE);
  }
  void grow(std::size_t capacity) {
    capacity = round_up(capacity);
    void* address = ::mremap(address_, capacity_, capacity, MREMAP_MAYMOVE);
    if (address == MAP_FAILED) throw std::bad_alloc();
    ::madvise(address, capacity, MADV_HUGEPAGE);
    address_ = address;
    capacity_ = capacity;
  }

  std::size_t limit_;
  void* address_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

// Deflates what it is given at zlib level 9, as `flate_compress` does in one call, and gives up
// once the input passes the limit.
class DeflateSink : public Pipeline {
 public:
  DeflateSink(std::string& out, std::size_t limit) : Pipeline("deflate sink", nullptr), out_(out), limit_(limit) {
    if (deflateInit(&zstream_, 9) != Z_OK) throw std::bad_alloc();
  }
  ~DeflateSink() override { deflateEnd(&zstream_); }
  void write(unsigned char const* data, size_t len) override {
    if (len > limit_ - std::min(limit_, consumed_)) throw std::length_error("decoded stream too large");
    consumed_ += len;
    run(data, len, Z_NO_FLUSH);
  }
  void finish() override { run(nullptr, 0, Z_FINISH); }
  std::size_t consumed() const { return consumed_; }

 private:
  void run(unsigned char const* data, std::size_t len, int flush) {
    zstream_.next_in = const_cast<Bytef*>(data);
    zstream_.avail_in = static_cast<uInt>(len);
    unsigned char chunk[16384];
    int status = Z_OK;
    do {
      zstream_.next_out = chunk;
      zstream_.avail_out = sizeof chunk;
      status = deflate(&zstream_, flush);
      if (status == Z_STREAM_ERROR) throw std::runtime_error("deflate failed");
      out_.append(reinterpret_cast<const char*>(chunk), sizeof chunk - zstream_.avail_out);
    } while (zstream_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
  }

  std::string& out_;
  std::size_t limit_;
  std::size_t consumed_ = 0;
  z_stream zstream_{};
};

QPDFObjectHandle to_qpdf(const PdfObject& object, const PdfDocument* document, int depth = 0) {
  const PdfObject* resolved = document ? document->resolve(object) : &object;
  if (!resolved || depth > 16) return QPDFObjectHandle::newNull();
  const PdfObject& o = *resolved;
  if (auto v = o.as_bool()) return QPDFObjectHandle::newBool(*v);
  if (auto v = o.as_integer()) return QPDFObjectHandle::newInteger(*v);
  if (o.is_real()) {
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, *o.as_number(), std::chars_format::fixed).ptr;
    return QPDFObjectHandle::newReal(std::string(buffer, end));
  }
  if (auto v = o.as_name()) return QPDFObjectHandle::newName("/" + std::string(*v));
  if (auto v = o.as_string()) return QPDFObjectHandle::newString(std::string(*v));
  if (const PdfArray* array = o.as_array()) {
    QPDFObjectHandle out = QPDFObjectHandle::newArray();
    for (const PdfObject& item : *array) out.appendItem(to_qpdf(item, document, depth + 1));
    return out;
  }
  if (const PdfDictionary* dict = o.as_dictionary()) {
    QPDFObjectHandle out = QPDFObjectHandle::newDictionary();
    for (const DictEntry& entry : *dict)
      out.replaceKey("/" + entry.key.str(), to_qpdf(entry.value, document, depth + 1));
    return out;
  }
  return QPDFObjectHandle::newNull();
}

// True when every filter of the chain is one `decode` undoes. qpdf hands the raw bytes on for the
// others (images above all), which would only be deflated to be thrown away.
bool decodable_filters(const PdfObject& filter, const PdfDocument* document) {
  static constexpr std::string_view decodable[] = {"FlateDecode",   "Fl",  "LZWDecode",      "LZW",
                                                   "ASCII85Decode", "A85", "ASCIIHexDecode", "AHx"};
  auto known = [&](const PdfObject& item) {
    const PdfObject* resolved = document ? document->resolve(item) : &item;
    const auto name = resolved ? resolved->as_name() : std::nullopt;
    return name && std::find(std::begin(decodable), std::end(decodable), *name) != std::end(decodable);
  };
  const PdfObject* resolved = document ? document->resolve(filter) : &filter;
  if (!resolved) return false;
  if (const PdfArray* chain = resolved->as_array()) return std::all_of(chain->begin(), chain->end(), known);
  return known(*resolved);
}

// The number of colour components of an image's colour space; 0 when it cannot be told.
std::int64_t colour_components(const PdfObject* space, const PdfDocument* document) {
  const PdfObject* resolved = space && document ? document->resolve(*space) : space;
  if (!resolved) return 0;
  if (const auto name = resolved->as_name()) {
    if (*name == "DeviceGray" || *name == "G" || *name == "CalGray") return 1;
    if (*name == "DeviceRGB" || *name == "RGB" || *name == "CalRGB") return 3;
    if (*name == "DeviceCMYK" || *name == "CMYK") return 4;
    return 0;
  }
  const PdfArray* array = resolved->as_array();
  if (!array || array->empty()) return 0;
  const auto family = array->front().as_name();
  if (family == "Indexed" || family == "I") return 1;
  if (family == "CalGray") return 1;
  if (family == "CalRGB" || family == "Lab") return 3;
  if (family == "ICCBased" && array->size() > 1) {
    const PdfObject* profile = document ? document->resolve((*array)[1]) : &(*array)[1];
    const PdfStream* stream = profile ? profile->as_stream() : nullptr;
    return stream ? stream->dict.get_integer("N").value_or(0) : 0;
  }
  return 0;
}

// The decoded size of an image's samples, as its dictionary gives it; 0 when it does not. The
// decoded bytes can then go into one buffer instead of one that keeps growing, which for a large
// image means fewer copies of it.
std::size_t expected_image_size(const PdfDictionary& dict, const PdfDocument* document) {
  const auto width = dict.get_integer("Width"), height = dict.get_integer("Height");
  if (!width || !height || *width <= 0 || *height <= 0 || *width > (1 << 20) || *height > (1 << 20)) return 0;
  std::int64_t bits = 0;
  if (const PdfObject* mask = dict.get("ImageMask"); mask && mask->as_bool() == true) {
    bits = 1;
  } else {
    bits = dict.get_integer("BitsPerComponent").value_or(0) * colour_components(dict.get("ColorSpace"), document);
  }
  if (bits <= 0 || bits > 64) return 0;
  return static_cast<std::size_t>((*width * bits + 7) / 8) * static_cast<std::size_t>(*height);
}

}  // namespace

// One stream object serves every decode: each new one would stay in the qpdf instance, with a
// copy of its bytes, for as long as the decoder lives.
struct StreamDecoder::Impl {
  Impl() : qpdf(make_quiet_qpdf()) {
    qpdf->emptyPDF();
    scratch = QPDFObjectHandle::newStream(qpdf.get());
  }
  std::unique_ptr<QPDF> qpdf;
  QPDFObjectHandle scratch;
};

StreamDecoder::StreamDecoder() : impl_(new Impl) {}
StreamDecoder::~StreamDecoder() { delete impl_; }

namespace {

// Pipes a filtered stream's decoded bytes into `sink` through qpdf's filters; false when the
// filters are not ones qpdf decodes here or the data is damaged. Throws what the sink throws.
bool pipe_decoded(QPDFObjectHandle& handle, const PdfStream& stream, const PdfObject& filter,
                  const PdfDocument* document, Pipeline& sink) {
  // The copy of the stored bytes goes as soon as the decode ends, however it ends.
  struct Clear {
    QPDFObjectHandle& handle;
    ~Clear() {
      try {
        handle.replaceStreamData(std::string(), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
      } catch (...) {
      }
    }
  } clear{handle};
  const PdfObject* parms = stream.dict.get("DecodeParms");
  handle.replaceStreamData(std::string(stream.data()), to_qpdf(filter, document),
                           parms ? to_qpdf(*parms, document) : QPDFObjectHandle::newNull());
  bool attempted = false;
  const bool ok = handle.pipeStreamData(&sink, &attempted, 0, qpdf_dl_generalized, true, true);
  return ok && attempted;
}

}  // namespace

std::optional<std::string> StreamDecoder::decode(const PdfStream& stream, const PdfDocument* document,
                                                 std::size_t limit) {
  const PdfObject* filter = stream.dict.get("Filter");
  if (!filter) return std::string(stream.data());
  try {
    std::string out;
    if (const std::size_t expected = expected_image_size(stream.dict, document); expected <= limit)
      out.reserve(expected);
    BoundedSink sink(out, limit);
    if (!pipe_decoded(impl_->scratch, stream, *filter, document, sink)) return std::nullopt;
    // A dictionary that promised far more than the data held keeps no idle buffer.
    if (out.size() < out.capacity() / 2) out.shrink_to_fit();
    return out;
  } catch (const std::exception&) {
    // Too large (the bound), damaged, or out of memory: the stream stays as it is.
    return std::nullopt;
  }
}

std::optional<StreamBytes> StreamDecoder::decode_bytes(const PdfStream& stream, const PdfDocument* document,
                                                       std::size_t limit) {
  // Below this the heap serves better: a mapping of its own costs a system call or two.
  constexpr std::size_t mapped_bytes = std::size_t{1} << 20;
  const PdfObject* filter = stream.dict.get("Filter");
  const std::size_t expected = filter ? expected_image_size(stream.dict, document) : 0;
  if (expected < mapped_bytes || expected > limit || !decodable_filters(*filter, document)) {
    auto decoded = decode(stream, document, limit);
    if (!decoded) return std::nullopt;
    return StreamBytes(std::move(*decoded));
  }
  try {
    MappedSink sink(expected, limit);
    if (!pipe_decoded(impl_->scratch, stream, *filter, document, sink)) return std::nullopt;
    return sink.take();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<StreamDecoder::Recompressed> StreamDecoder::decode_compressed(const PdfStream& stream,
                                                                            const PdfDocument* document,
                                                                            std::size_t limit) {
  const PdfObject* filter = stream.dict.get("Filter");
  try {
    Recompressed result;
    DeflateSink sink(result.data, limit);
    if (!filter) {
      sink.write(reinterpret_cast<const unsigned char*>(stream.data().data()), stream.data().size());
      sink.finish();
    } else {
      if (!decodable_filters(*filter, document)) return std::nullopt;
      if (!pipe_decoded(impl_->scratch, stream, *filter, document, sink)) return std::nullopt;
    }
    result.decoded_size = sink.consumed();
    return result;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string> flate_compress(std::string_view bytes, int level) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out;
  try {
    out.resize(size);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), level) != Z_OK) {
    return std::nullopt;
  }
  out.resize(size);
  // The buffer was sized for the worst case; the stream keeps only what it needs.
  out.shrink_to_fit();
  return out;
}

}  // namespace pdf_core
