// The file form of written documents: header, objects, cross-reference table or stream, trailer.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "document/deflate.hpp"
#include "pdf_core/save.hpp"
#include "pdf_core/stream_codec.hpp"

namespace pdf_core {

namespace {

constexpr std::size_t objects_per_object_stream = 2048;

bool is_delimiter(char c) {
  switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%': return true;
    default: return false;
  }
}

bool is_white(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool is_regular(char c) { return !is_white(c) && !is_delimiter(c); }

// Appends a token, with a blank only where the two neighbours would otherwise run together. A
// bare "/" is the empty name (a name's own "/" is escaped): whatever regular follows would
// become its name, so "/ 0" read back as "/0" and the dictionary lost a key and a value.
void token(std::string& out, std::string_view text) {
  if (!out.empty() && !text.empty() && (is_regular(out.back()) || out.back() == '/') && is_regular(text.front())) {
    out += ' ';
  }
  out += text;
}

void write_integer(std::string& out, std::int64_t value) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  token(out, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

void write_real(std::string& out, double value) {
  if (!std::isfinite(value) || std::fabs(value) < 1e-10) value = 0;
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  if (text == "-0") text = "0";
  // A whole value beyond what readers hold as an integer must still read as a real.
  if (std::fabs(value) > 2147483647.0 && text.find('.') == std::string::npos) text += ".0";
  token(out, text);
}

void write_name(std::string& out, std::string_view name) {
  std::string text = "/";
  static constexpr char hex[] = "0123456789ABCDEF";
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x21 || u > 0x7E || c == '#' || is_delimiter(c)) {
      text += '#';
      text += hex[u >> 4];
      text += hex[u & 15];
    } else {
      text += c;
    }
  }
  token(out, text);
}

void write_string(std::string& out, std::string_view bytes) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::size_t literal_size = 2;
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    literal_size += (c == '(' || c == ')' || c == '\\') ? 2 : (u >= 0x20 && u <= 0x7E) ? 1 : 4;
  }
  if (literal_size > bytes.size() * 2 + 2) {
    out += '<';
    for (char c : bytes) {
      const auto u = static_cast<unsigned char>(c);
      out += hex[u >> 4];
      out += hex[u & 15];
    }
    out += '>';
    return;
  }
  out += '(';
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u >= 0x20 && u <= 0x7E) {
      out += c;
    } else {
      out += '\\';
      out += static_cast<char>('0' + (u >> 6));
      out += static_cast<char>('0' + ((u >> 3) & 7));
      out += static_cast<char>('0' + (u & 7));
    }
  }
  out += ')';
}

void write_reference(std::string& out, const ObjectRef& ref) {
  write_integer(out, ref.number);
  write_integer(out, ref.generation);
  token(out, "R");
}

void write_dictionary(std::string& out, const PdfDictionary& dict, std::optional<std::size_t> length);

// The number, then a blank: the pairs that head an object stream.
void append_with_blank(std::string& out, std::uint64_t value) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
  out += ' ';
}

void write_object_header(std::string& out, const ObjectRef& ref) {
  write_integer(out, ref.number);
  write_integer(out, ref.generation);
  out += " obj\n";
}

void write_value(std::string& out, const PdfObject& object) {
  struct Visitor {
    std::string& out;
    void operator()(const std::monostate&) const { token(out, "null"); }
    void operator()(bool v) const { token(out, v ? "true" : "false"); }
    void operator()(std::int64_t v) const { write_integer(out, v); }
    void operator()(double v) const { write_real(out, v); }
    void operator()(const PdfName& v) const { write_name(out, v.value); }
    void operator()(const PdfString& v) const { write_string(out, v.bytes); }
    void operator()(const PdfArray& v) const {
      out += '[';
      for (const PdfObject& item : v) write_value(out, item);
      out += ']';
    }
    void operator()(const PdfDictionary& v) const { write_dictionary(out, v, std::nullopt); }
    void operator()(const StreamBox& v) const {
      if (const PdfStream* stream = v.get()) write_dictionary(out, stream->dict, stream->content.size());
      else token(out, "null");
    }
    void operator()(const ObjectRef& v) const { write_reference(out, v); }
  };
  std::visit(Visitor{out}, object.value());
}

// A stream's dictionary always states the true length of the bytes written after it.
void write_dictionary(std::string& out, const PdfDictionary& dict, std::optional<std::size_t> length) {
  out += "<<";
  for (const DictEntry& entry : dict) {
    if (length && entry.key == "Length") continue;
    write_name(out, entry.key);
    write_value(out, entry.value);
  }
  if (length) {
    write_name(out, "Length");
    write_integer(out, static_cast<std::int64_t>(*length));
  }
  out += ">>";
}

// The old file's own layout streams, which the new layout replaces. A plain dictionary that merely
// says /Type /XRef is content like any other (a page may be one), and is written.
bool skipped_in_standard_form(const PdfObject& object) {
  if (!object.is_stream()) return false;
  const std::string_view type = object.type();
  return type == "ObjStm" || type == "XRef";
}

// Where an object number ends up in the cross-reference section. A merge of many large files
// holds millions of them until its end: 16 bytes each.
struct XrefEntry {
  enum class Kind : std::uint8_t { Free, Offset, Compressed };
  std::uint32_t number = 0;
  Kind kind = Kind::Free;
  std::uint16_t field3 = 0;  // generation, or the index within the object stream
  std::uint64_t field2 = 0;  // offset, or the object stream's number
};
static_assert(sizeof(XrefEntry) == 16);
// Held in blocks, not one array: an array that grows by doubling leaves its old copies free in
// the heap of the thread that writes, where nothing else takes them.
using XrefEntries = std::deque<XrefEntry>;

// The cross-reference section lists the objects present in runs of consecutive numbers, one
// subsection each, so that its length follows the objects written and not their highest number.
struct XrefRun {
  std::size_t begin;  // into the sorted entries
  std::size_t count;
};

std::vector<XrefRun> runs_of(const XrefEntries& sorted) {
  std::vector<XrefRun> runs;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (runs.empty() || sorted[i].number != sorted[i - 1].number + 1) runs.push_back({i, 0});
    ++runs.back().count;
  }
  return runs;
}

// A document the writer would turn into a file no reader can open is refused before its first
// byte: it needs a catalog with a page tree, and numbers within the format's bounds.
void require_writable(const PdfDocument& document) {
  const PdfDictionary* catalog = document.catalog();
  const PdfObject* pages = catalog ? catalog->get("Pages") : nullptr;
  const PdfObject* tree = document.resolve(pages);
  if (!tree || !tree->is_dictionary()) {
    throw std::runtime_error("cannot write a PDF without a catalog and its page tree");
  }
  if (document.objects.max_number() > object_number_limit) {
    throw std::runtime_error("cannot write a PDF with object numbers above " + std::to_string(object_number_limit));
  }
}

// One object per number: a second generation of a number already written would take over its
// cross-reference entry and leave every reference to the first pointing nowhere.
bool repeats_number(const PdfDocument::ObjectMap& objects, PdfDocument::ObjectMap::const_iterator it) {
  return it != objects.begin() && std::prev(it)->first.number == it->first.number;
}

constexpr std::string_view end_of_object = "\nendobj\n";
constexpr std::string_view end_of_stream = "\nendstream\nendobj\n";

std::size_t decimal_digits(std::uint64_t value) {
  std::size_t digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

// The length of what `write_object_header` writes.
std::size_t object_header_size(const ObjectRef& ref) {
  return decimal_digits(ref.number) + decimal_digits(ref.generation) + 6;
}

// The fewest bytes that hold `value`, and at least `least`.
int byte_width(std::uint64_t value, int least) {
  int width = 0;
  for (; value != 0; value >>= 8) ++width;
  return std::max(width, least);
}

// The compressor of this thread's writers: made once, as a save of a few objects would otherwise
// spend more on making it than on compressing.
DeflateCompressor& writer_compressor() {
  thread_local DeflateCompressor compressor;
  return compressor;
}

// Objects gathered for one object stream: their keys, and their bodies one after another.
struct Chunk {
  std::vector<ObjectRef> refs;
  std::vector<std::size_t> starts;
  std::string bodies;
  std::uint64_t plain_bytes = 0;  // what the objects take written on their own

  void gather(const ObjectRef& ref, const PdfObject& object) {
    if (!refs.empty()) bodies += '\n';
    refs.push_back(ref);
    starts.push_back(bodies.size());
    write_value(bodies, object);
    plain_bytes += object_header_size(ref) + (bodies.size() - starts.back()) + end_of_object.size();
  }
  std::string_view body(std::size_t i) const {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] - 1 : bodies.size();
    return std::string_view(bodies).substr(starts[i], end - starts[i]);
  }
  void clear() {
    refs.clear();
    starts.clear();
    bodies.clear();
    plain_bytes = 0;
  }
};

// An object stream made ready to write: the numbers of the objects in it, in order, the stream
// object up to its data, and its data.
struct PackedStream {
  ObjectRef ref;
  std::vector<std::uint32_t> numbers;
  std::string head;
  std::string data;
  std::uint64_t plain_bytes = 0;  // what its objects take written on their own

  std::uint64_t size() const { return head.size() + data.size() + end_of_stream.size(); }
};

class FileWriter {
 public:
  FileWriter(const PdfDocument& document, ProgressWriter& writer) : document_(document), writer_(writer) {}

  void write(FileForm form) {
    require_writable(document_);
    std::vector<PackedStream> packed;
    if (form != FileForm::Standard && !pack_objects(packed)) return;
    if (form == FileForm::Shorter && !packed.empty()) {
      const std::optional<bool> pays = packing_pays(packed);
      if (!pays) return;
      if (!*pays) {
        packed.clear();
        compressed_.clear();
      }
    }
    write_form(packed);
  }

  bool begin(const std::string& version, const std::string& marker) {
    return emit("%PDF-" + version + "\n%" + marker + "\n");
  }

  bool emit_plain(const ObjectRef& ref, const PdfObject& object) { return emit_object(ref, object); }

  // An object serialised already: `head` is the whole of it, or for a stream all up to its data.
  bool emit_serialized(const ObjectRef& ref, std::string_view head, const StreamBytes* data) {
    record(ref);
    if (!emit(head)) return false;
    if (!data) return true;
    return emit(data->view()) && emit(end_of_stream);
  }

  // An object written on its own, whose body a chunk holds.
  bool emit_body(const ObjectRef& ref, std::string_view body) {
    record(ref);
    scratch_.clear();
    write_object_header(scratch_, ref);
    scratch_ += body;
    scratch_ += end_of_object;
    return emit(scratch_);
  }

  // What `emit_serialized` is given for `object`.
  static std::string serialized_head(const ObjectRef& ref, const PdfObject& object) {
    std::string head;
    write_object_header(head, ref);
    write_value(head, object);
    head += object.is_stream() ? "\nstream\n" : "\nendobj\n";
    return head;
  }

  // Makes the chunk's objects into the object stream `stream_ref`, in `out`, whose buffers keep
  // their room for the next call.
  void pack(const ObjectRef& stream_ref, const Chunk& chunk, PackedStream& out) {
    out.ref = stream_ref;
    out.numbers.clear();
    content_.clear();
    for (std::size_t i = 0; i < chunk.refs.size(); ++i) {
      append_with_blank(content_, chunk.refs[i].number);
      append_with_blank(content_, chunk.starts[i]);
      out.numbers.push_back(chunk.refs[i].number);
    }
    const std::size_t first = content_.size();
    content_ += chunk.bodies;
    PdfDictionary dict;
    dict.set("Type", PdfObject::name("ObjStm"));
    dict.set("N", PdfObject::integer(static_cast<std::int64_t>(chunk.refs.size())));
    dict.set("First", PdfObject::integer(static_cast<std::int64_t>(first)));
    if (auto compressed = writer_compressor().compress_into(content_, packed_)) {
      dict.set("Filter", PdfObject::name("FlateDecode"));
      out.data.assign(*compressed);
    } else {
      out.data.assign(content_);
    }
    out.head.clear();
    write_object_header(out.head, stream_ref);
    write_dictionary(out.head, dict, out.data.size());
    out.head += "\nstream\n";
    out.plain_bytes = chunk.plain_bytes;
  }

  bool emit_packed(const PackedStream& stream) {
    for (std::size_t i = 0; i < stream.numbers.size(); ++i) {
      entries_.push_back(
          {stream.numbers[i], XrefEntry::Kind::Compressed, static_cast<std::uint16_t>(i), stream.ref.number});
    }
    record(stream.ref);
    return emit(stream.head) && emit(stream.data) && emit(end_of_stream);
  }

  // The buffers are kept from one object stream to the next: a large merge writes thousands of
  // them, on a thread whose heap then stays as small as one stream's bytes.
  bool emit_chunk(const ObjectRef& stream_ref, const Chunk& chunk) {
    pack(stream_ref, chunk, packing_);
    return emit_packed(packing_);
  }

  bool end_with_xref_stream(const ObjectRef& ref) { return emit_xref_stream(ref); }

  // The bytes that `write_part` would add to the file from where it stands, found without
  // writing them; the file and its cross-reference entries are as they were after. Nothing when
  // the save is cancelled meanwhile.
  template <class Part>
  std::optional<std::uint64_t> measure(Part&& write_part) {
    XrefEntries saved = entries_;
    dry_ = true;
    dry_position_ = writer_.written();
    const std::uint64_t start = dry_position_;
    const bool ok = write_part();
    dry_ = false;
    entries_ = std::move(saved);
    if (!ok) return std::nullopt;
    return dry_position_ - start;
  }

 private:
  bool emit(std::string_view bytes) {
    if (!dry_) return writer_.write(bytes);
    // Measuring writes nothing, and a cancel stops it as it would stop writing.
    if (!writer_.may_continue()) return false;
    dry_position_ += bytes.size();
    return true;
  }

  std::uint64_t position() const { return dry_ ? dry_position_ : writer_.written(); }

  bool emit_header() { return begin(document_.version, document_.binary_marker); }

  void record(const ObjectRef& ref) {
    entries_.push_back({ref.number, XrefEntry::Kind::Offset, ref.generation, position()});
  }

  bool emit_object(const ObjectRef& ref, const PdfObject& object) {
    record(ref);
    scratch_.clear();
    write_object_header(scratch_, ref);
    write_value(scratch_, object);
    if (const PdfStream* stream = object.as_stream()) {
      scratch_ += "\nstream\n";
      if (!emit(scratch_) || !emit(stream->data())) return false;
      return emit(end_of_stream);
    }
    scratch_ += end_of_object;
    return emit(scratch_);
  }

  // The whole file, in the object-stream form with `packed`, or in the standard form without.
  bool write_form(const std::vector<PackedStream>& packed) {
    if (!emit_header()) return false;
    const auto& objects = document_.objects;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
      if (repeats_number(objects, it) || skipped_in_standard_form(it->second)) continue;
      if (!packed.empty() && compressed_.count(it->first)) continue;
      if (!emit_object(it->first, it->second)) return false;
    }
    for (const PackedStream& stream : packed) {
      if (!emit_packed(stream)) return false;
    }
    const std::uint32_t next = document_.objects.max_number() + static_cast<std::uint32_t>(packed.size()) + 1;
    if (!packed.empty() || document_.xref_form == XrefForm::Stream) return emit_xref_stream(ObjectRef{next, 0});
    return emit_xref_table(next);
  }

  // Every object that may go into an object stream, gathered and compressed before the first
  // byte is written, numbered above the document's objects. False when cancelled.
  bool pack_objects(std::vector<PackedStream>& packed) {
    const std::optional<ObjectRef> encrypt = document_.trailer.get_reference("Encrypt");
    const std::optional<ObjectRef> catalog =
        document_.linearized ? document_.trailer.get_reference("Root") : std::nullopt;
    std::uint32_t next = document_.objects.max_number();
    Chunk chunk;
    const auto pack_chunk = [&] {
      // A cancel stops the save before the next stream is compressed, as it stops the writing.
      if (!writer_.may_continue()) return false;
      pack(ObjectRef{++next, 0}, chunk, packed.emplace_back());
      chunk.clear();
      return true;
    };
    const auto& objects = document_.objects;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
      const auto& [ref, object] = *it;
      if (ref.generation != 0 || object.is_stream() || ref == encrypt || ref == catalog) continue;
      if (repeats_number(objects, it)) continue;
      const std::string_view type = object.type();
      if (type == "XRef" || type == "ObjStm" || type == "Linearized") continue;
      chunk.gather(ref, object);
      compressed_.insert(ref);
      if (chunk.refs.size() == objects_per_object_stream && !pack_chunk()) return false;
    }
    return chunk.refs.empty() || pack_chunk();
  }

  // Whether the file comes out shorter with `packed` than in the standard form; nothing when
  // cancelled. Both are measured, not written; the standard form only when it could be shorter.
  std::optional<bool> packing_pays(const std::vector<PackedStream>& packed) {
    const std::optional<std::uint64_t> packed_size = measure([&] { return write_form(packed); });
    if (!packed_size) return std::nullopt;
    // The two forms differ in the packed objects and in the cross-reference section alone. When
    // the object streams save more than the whole cross-reference stream takes, the object-stream
    // form is the shorter, whatever the standard form's section would take.
    std::uint64_t plain = 0, streams = 0;
    for (const PackedStream& stream : packed) {
      plain += stream.plain_bytes;
      streams += stream.size();
    }
    if (plain > streams + xref_bytes_) return true;
    const std::optional<std::uint64_t> standard_size = measure([&] { return write_form({}); });
    if (!standard_size) return std::nullopt;
    return *packed_size < *standard_size;
  }

  void write_trailer_entries(PdfDictionary& dict) const {
    for (const DictEntry& entry : document_.trailer) {
      if (entry.key == "Size" || entry.key == "Prev" || entry.key == "XRefStm" || entry.key == "Encrypt") continue;
      dict.set(entry.key, entry.value);
    }
  }

  // The entries in number order, headed by the free entry of object 0 and reaching Size - 1
  // (readers take the highest listed number for the count that Size states).
  void sort_entries(std::uint32_t size, std::uint16_t head_generation) {
    entries_.push_back({0, XrefEntry::Kind::Free, head_generation, 0});
    std::sort(entries_.begin(), entries_.end(),
              [](const XrefEntry& a, const XrefEntry& b) { return a.number < b.number; });
    if (entries_.back().number + 1 < size) entries_.push_back({size - 1, XrefEntry::Kind::Free, 0, 0});
  }

  bool emit_xref_table(std::uint32_t size) {
    sort_entries(size, 65535);
    const std::uint64_t start = position();
    std::string table = "xref\n";
    char line[24];
    for (const XrefRun& run : runs_of(entries_)) {
      table += std::to_string(entries_[run.begin].number) + ' ' + std::to_string(run.count) + '\n';
      for (std::size_t i = run.begin; i < run.begin + run.count; ++i) {
        const XrefEntry& e = entries_[i];
        const char kind = e.kind == XrefEntry::Kind::Offset ? 'n' : 'f';
        std::snprintf(line, sizeof line, "%010llu %05u %c\r\n", static_cast<unsigned long long>(e.field2),
                      static_cast<unsigned>(e.field3), kind);
        table += line;
        if (table.size() >= 65536) {
          if (!emit(table)) return false;
          table.clear();
        }
      }
    }
    PdfDictionary trailer;
    trailer.set("Size", PdfObject::integer(size));
    write_trailer_entries(trailer);
    table += "trailer\n";
    write_dictionary(table, trailer, std::nullopt);
    table += "\nstartxref\n" + std::to_string(start) + "\n%%EOF";
    return emit(table);
  }

  // The cross-reference stream: its fields as narrow as the largest value in them allows, the
  // rows through the PNG Up predictor (each the difference from the one above, which leaves the
  // runs of like entries readers expect to find compressed) and Flate.
  bool emit_xref_stream(const ObjectRef& ref) {
    const std::uint32_t size = ref.number + 1;
    record(ref);
    const std::uint64_t start = entries_.back().field2;
    // The free head's generation of 0, as other writers give it here too, lets a file whose
    // objects all have generation 0 do without the third field.
    sort_entries(size, 0);
    std::uint64_t max_field2 = 0;
    std::uint16_t max_field3 = 0;
    bool compressed = false;
    for (const XrefEntry& e : entries_) {
      max_field2 = std::max(max_field2, e.field2);
      max_field3 = std::max(max_field3, e.field3);
      compressed = compressed || e.kind == XrefEntry::Kind::Compressed;
    }
    const int width2 = byte_width(max_field2, 1);
    const int width3 = byte_width(max_field3, compressed ? 1 : 0);
    const std::size_t columns = static_cast<std::size_t>(1 + width2 + width3);
    std::string rows(entries_.size() * columns, '\0');
    std::string predicted(entries_.size() * (columns + 1), '\0');
    for (std::size_t r = 0; r < entries_.size(); ++r) {
      const XrefEntry& e = entries_[r];
      char* row = rows.data() + r * columns;
      row[0] = static_cast<char>(e.kind == XrefEntry::Kind::Offset       ? 1
                                 : e.kind == XrefEntry::Kind::Compressed ? 2
                                                                         : 0);
      for (int i = 0; i < width2; ++i) row[1 + i] = static_cast<char>((e.field2 >> (8 * (width2 - 1 - i))) & 0xFF);
      for (int i = 0; i < width3; ++i)
        row[1 + width2 + i] = static_cast<char>((e.field3 >> (8 * (width3 - 1 - i))) & 0xFF);
      char* out = predicted.data() + r * (columns + 1);
      out[0] = 2;  // the PNG filter type Up
      const char* row_above = r == 0 ? nullptr : row - columns;
      for (std::size_t i = 0; i < columns; ++i) {
        const unsigned above = row_above ? static_cast<unsigned char>(row_above[i]) : 0;
        out[1 + i] = static_cast<char>((static_cast<unsigned char>(row[i]) - above) & 0xFF);
      }
    }
    PdfDictionary dict;
    dict.set("Type", PdfObject::name("XRef"));
    dict.set("Size", PdfObject::integer(size));
    const std::vector<XrefRun> runs = runs_of(entries_);
    // Without an Index the section covers 0 to Size - 1.
    if (runs.size() > 1 || runs.front().count != size) {
      PdfArray index;
      for (const XrefRun& run : runs) {
        index.push_back(PdfObject::integer(entries_[run.begin].number));
        index.push_back(PdfObject::integer(static_cast<std::int64_t>(run.count)));
      }
      dict.set("Index", std::move(index));
    }
    dict.set("W", PdfArray{PdfObject::integer(1), PdfObject::integer(width2), PdfObject::integer(width3)});
    write_trailer_entries(dict);
    const auto head_of = [&](std::size_t length) {
      std::string head;
      write_object_header(head, ref);
      write_dictionary(head, dict, length);
      head += "\nstream\n";
      return head;
    };
    std::string head = head_of(rows.size());
    std::string_view data = rows;
    // Compressed, unless the few entries of the smallest files come out shorter as they are.
    if (auto packed = compressed_rows(predicted)) {
      dict.set("Filter", PdfObject::name("FlateDecode"));
      dict.set("DecodeParms", PdfDictionary{{"Columns", PdfObject::integer(static_cast<std::int64_t>(columns))},
                                            {"Predictor", PdfObject::integer(12)}});
      std::string packed_head = head_of(packed->size());
      if (packed_head.size() + packed->size() < head.size() + rows.size()) {
        head = std::move(packed_head);
        data = *packed;
      }
    }
    const std::string tail = std::string(end_of_stream) + "startxref\n" + std::to_string(start) + "\n%%EOF";
    xref_bytes_ = head.size() + data.size() + tail.size();
    return emit(head) && emit(data) && emit(tail);
  }

  // The rows of a cross-reference stream compressed. Those of a stream measured before are
  // compressed once: the stream written is the one measured for its form.
  std::optional<std::string_view> compressed_rows(const std::string& rows) {
    for (const CompressedRows& known : measured_rows_) {
      if (known.valid && known.rows == rows) return std::string_view(known.packed);
    }
    auto packed = writer_compressor().compress_into(rows, packed_);
    if (!packed || !dry_) return packed;
    CompressedRows& slot = measured_rows_[next_measured_++ % measured_rows_.size()];
    slot.rows = rows;
    slot.packed.assign(*packed);
    slot.valid = true;
    return std::string_view(slot.packed);
  }

  struct CompressedRows {
    std::string rows;
    std::string packed;
    bool valid = false;
  };

  const PdfDocument& document_;
  ProgressWriter& writer_;
  XrefEntries entries_;
  std::unordered_set<ObjectRef, ObjectRefHash> compressed_;
  std::string scratch_;
  std::string content_;  // of the object stream at hand
  std::string packed_;   // the same compressed, and the compressed cross-reference stream
  PackedStream packing_;
  std::array<CompressedRows, 2> measured_rows_;  // one for each form measured
  std::size_t next_measured_ = 0;
  bool dry_ = false;                // measuring: nothing is written
  std::uint64_t dry_position_ = 0;  // where the file would stand, while measuring
  std::uint64_t xref_bytes_ = 0;    // of the cross-reference stream last written or measured
};

}  // namespace

void serialize_object(const PdfObject& object, std::string& out) { write_value(out, object); }

void write_document(const PdfDocument& document, ProgressWriter& writer, FileForm form) {
  FileWriter(document, writer).write(form);
}

namespace {

// One piece of the file, as the writer thread is to write it: an object serialised already (a
// stream's data shared with the object, not copied), or the objects of one object stream, still
// to be compressed.
struct WriteJob {
  ObjectRef ref;
  std::string head;
  std::optional<StreamBytes> data;
  std::optional<Chunk> chunk;

  std::size_t bytes() const { return head.size() + (data ? data->size() : 0) + (chunk ? chunk->bodies.size() : 0); }
};

// What the writer thread may hold besides the piece it writes. A few object streams' worth keeps
// it busy while the caller gathers the next; more would only keep memory from going back.
constexpr std::size_t write_behind_bytes = std::size_t{4} << 20;

// Writes the pieces of a file on a thread of its own, in the order given, so the file is the one
// the caller would have written itself: compressing the object streams was about a seventh of a
// large merge's time on the thread that also loads and prepares its inputs. Each piece goes
// through the progress writer, which reads the cancel token before it.
class WriteBehind {
 public:
  WriteBehind(FileWriter& file, ProgressWriter& progress) : file_(file), progress_(progress) {}
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;
  // What is queued is dropped; the piece at hand is finished first.
  ~WriteBehind() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    work_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

  // Waits while the queue is full. False once writing failed or was cancelled; the thread is idle
  // then, and the progress writer tells why.
  bool push(WriteJob job) {
    const std::size_t bytes = job.bytes();
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return failed_ || held_ == 0 || held_ + bytes <= write_behind_bytes; });
    if (failed_) return rethrow_or_fail();
    start();
    held_ += bytes;
    jobs_.push_back(std::move(job));
    lock.unlock();
    work_.notify_one();
    return true;
  }

  // Starts the thread, unless it runs. Started before the work that the caller does meanwhile
  // starts threads of its own, it takes a heap of its own rather than one that such a thread
  // left free, and full, for the next of them.
  void start() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] {
      std::free(std::malloc(1));
      run();
    });
  }

  // Waits until every piece given is written: the file writer and the progress writer are the
  // caller's again. False when writing failed or was cancelled.
  bool drain() {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return failed_ || held_ == 0; });
    return failed_ ? rethrow_or_fail() : true;
  }

 private:
  // An exception the writer thread met goes on in the caller's thread.
  bool rethrow_or_fail() {
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    return false;
  }

  bool write(WriteJob& job) {
    if (job.chunk) return progress_.may_continue() && file_.emit_chunk(job.ref, *job.chunk);
    return file_.emit_serialized(job.ref, job.head, job.data ? &*job.data : nullptr);
  }

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      WriteJob job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      bool ok = false;
      std::exception_ptr error;
      try {
        ok = write(job);
      } catch (...) {
        error = std::current_exception();
      }
      const std::size_t bytes = job.bytes();
      job = WriteJob{};
      lock.lock();
      held_ -= bytes;
      if (!ok) {
        failed_ = true;
        error_ = error;
        jobs_.clear();
        held_ = 0;
      }
      room_.notify_all();
    }
  }

  FileWriter& file_;
  ProgressWriter& progress_;
  std::mutex mutex_;
  std::condition_variable work_;  // a piece queued, or the end
  std::condition_variable room_;  // a piece written, or writing failed
  std::deque<WriteJob> jobs_;
  std::size_t held_ = 0;  // the bytes of the pieces queued and of the piece at hand
  bool stop_ = false;
  bool failed_ = false;
  std::exception_ptr error_;
  std::thread thread_;  // started with the first piece
};

}  // namespace

struct IncrementalWriter::Impl {
  Impl(ProgressWriter& writer, std::string version, bool pack, std::function<std::uint32_t()> number)
      : file(shell, writer), progress(writer), packing(pack), new_number(std::move(number)) {
    shell.version = std::move(version);
  }
  PdfDocument shell;  // the version, the marker and at the end the trailer; no objects
  FileWriter file;
  ProgressWriter& progress;
  bool packing;
  std::function<std::uint32_t()> new_number;
  Chunk chunk;
  bool first_chunk_written = false;
  // Object streams are written behind the caller, and so then is everything else, in order.
  WriteBehind behind{file, progress};

  bool emit_chunk() {
    if (is_cancelled(progress.cancel_token())) return false;
    const std::size_t gathered = chunk.bodies.size();
    WriteJob job{ObjectRef{new_number(), 0}, {}, std::nullopt, std::move(chunk)};
    chunk = Chunk{};
    chunk.bodies.reserve(gathered);
    first_chunk_written = true;
    return behind.push(std::move(job));
  }

  // The objects gathered, which fit one object stream, and the cross-reference stream after them:
  // packed or each on its own, whichever is shorter. Both are measured first; the gathered
  // objects are all that is left to write, so that costs little.
  bool finish_in_shorter_form() {
    const ObjectRef stream_ref{new_number(), 0};
    const ObjectRef xref_after_stream{new_number(), 0};
    PackedStream packed;
    file.pack(stream_ref, chunk, packed);
    const auto write_packed = [&] {
      return file.emit_packed(packed) && file.end_with_xref_stream(xref_after_stream);
    };
    const auto write_plain = [&] {
      for (std::size_t i = 0; i < chunk.refs.size(); ++i) {
        if (!file.emit_body(chunk.refs[i], chunk.body(i))) return false;
      }
      return file.end_with_xref_stream(stream_ref);
    };
    const std::optional<std::uint64_t> packed_size = file.measure(write_packed);
    const std::optional<std::uint64_t> plain_size = file.measure(write_plain);
    if (!packed_size || !plain_size) return false;
    const bool written = *packed_size < *plain_size ? write_packed() : write_plain();
    return written && !progress.failed();
  }

  bool emit_plain(const ObjectRef& ref, const PdfObject& object) {
    if (!packing) return file.emit_plain(ref, object);
    const PdfStream* stream = object.as_stream();
    return behind.push(WriteJob{ref, FileWriter::serialized_head(ref, object),
                                stream ? std::optional(stream->content) : std::nullopt, std::nullopt});
  }
};

IncrementalWriter::IncrementalWriter(ProgressWriter& writer, std::string version,
                                     std::function<std::uint32_t()> number)
    : impl_(std::make_unique<Impl>(writer, version, compare_versions(version, "1.5") >= 0, std::move(number))) {}

IncrementalWriter::~IncrementalWriter() = default;

bool IncrementalWriter::begin() {
  if (impl_->packing) impl_->behind.start();
  return impl_->file.begin(impl_->shell.version, impl_->shell.binary_marker);
}

bool IncrementalWriter::add(const ObjectRef& ref, const PdfObject& object) {
  Impl& w = *impl_;
  if (skipped_in_standard_form(object)) return true;
  if (ref.number > object_number_limit) {
    throw std::runtime_error("cannot write a PDF with object numbers above " + std::to_string(object_number_limit));
  }
  const std::string_view type = object.type();
  if (!w.packing || ref.generation != 0 || object.is_stream() || type == "XRef" || type == "ObjStm" ||
      type == "Linearized") {
    return w.emit_plain(ref, object);
  }
  w.chunk.gather(ref, object);
  if (w.chunk.refs.size() < objects_per_object_stream) return true;
  return w.emit_chunk();
}

bool IncrementalWriter::finish(const PdfDictionary& trailer) {
  Impl& w = *impl_;
  w.shell.trailer = trailer;
  if (!w.first_chunk_written && !w.chunk.refs.empty()) {
    if (!w.behind.drain()) return false;
    return w.finish_in_shorter_form();
  }
  if (!w.chunk.refs.empty() && !w.emit_chunk()) return false;
  // The rest is written here, once the thread has written all before it.
  if (!w.behind.drain() || !w.progress.may_continue()) return false;
  return w.file.end_with_xref_stream(ObjectRef{w.new_number(), 0}) && !w.progress.failed();
}

}  // namespace pdf_core
