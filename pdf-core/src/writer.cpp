// The file form of written documents: header, objects, cross-reference table or stream, trailer.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "pdf_core/save.hpp"
#include "pdf_core/stream_codec.hpp"

namespace pdf_core {

namespace {

// The cap keeps an object's index within the two bytes that emit_xref_stream writes for it. With
// 5000 objects to pack, plan_object_streams makes streams of 2048, 2048 and 904.
constexpr std::size_t objects_per_object_stream = 2048;

bool is_delimiter(char c) {
  switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
      return true;
    default:
      return false;
  }
}

bool is_white(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool is_regular(char c) { return !is_white(c) && !is_delimiter(c); }

// Appends a token, with a blank only where the two neighbours would otherwise run together.
void token(std::string& out, std::string_view text) {
  // Delimiters end a token by themselves, so "/Type" followed by "/XRef" needs no blank, while
  // "12" followed by "0" would read as 120 without one.
  if (!out.empty() && !text.empty() && is_regular(out.back()) && is_regular(text.front())) out += ' ';
  out += text;
}

void write_integer(std::string& out, std::int64_t value) {
  // The longest 64-bit integer takes 20 characters with its sign, so to_chars cannot run out of
  // room.
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  token(out, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

void write_real(std::string& out, double value) {
  // PDF has no form for infinity or NaN, so both become 0. Tiny values become 0 too, which bounds
  // the digits after the point.
  if (!std::isfinite(value) || std::fabs(value) < 1e-10) value = 0;
  // Fixed notation is needed because PDF numbers have no exponent. The largest double has 309
  // digits before its point, so 400 bytes hold every value that gets here.
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  if (text == "-0") text = "0";
  token(out, text);
}

void write_name(std::string& out, std::string_view name) {
  std::string text = "/";
  static constexpr char hex[] = "0123456789ABCDEF";
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // A byte that would end the name or is not printable ASCII is written as # and two hex digits:
    // the name "A B" becomes /A#20B. The # itself is escaped so that it is not read as the start
    // of such a code.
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
  // Works out the length of the literal form, parentheses included, and takes the hex form only
  // when that is shorter. The bytes "A" and 0 need 7 characters as a literal and 6 in hex, so
  // <4100> is written; "AB" and 0 need 8 either way and stay a literal, (AB\000).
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
      // Three octal digits are written even for small values. A line feed followed by the digit 1
      // becomes \0121, which with a shorter code would be read as another byte.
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

// Declared ahead because write_value and write_dictionary call each other for nested values. A
// length is passed only for the dictionary of a stream.
void write_dictionary(std::string& out, const PdfDictionary& dict, std::optional<std::size_t> length);

// Direct values are written in place by recursion, while a reference is written as such and not
// followed. For a stream only the dictionary is written here; emit_object adds the data.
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
    void operator()(const PdfStream& v) const { write_dictionary(out, v.dict, v.content.size()); }
    void operator()(const ObjectRef& v) const { write_reference(out, v); }
  };
  std::visit(Visitor{out}, object.value());
}

// A stream's dictionary always states the true length of the bytes written after it.
void write_dictionary(std::string& out, const PdfDictionary& dict, std::optional<std::size_t> length) {
  out += "<<";
  for (const DictEntry& entry : dict) {
    // The stream's own entry is dropped, whatever it held, and the counted one is added at the
    // end. A plain dictionary, written without a length, keeps its Length entry.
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

// Objects of these types describe the layout of one particular file, and FileWriter lays out its
// own. They are not written, and their numbers stay free in the cross-reference section.
bool skipped_in_standard_form(const PdfObject& object) {
  const std::string_view type = object.type();
  return type == "ObjStm" || type == "XRef" || type == "Linearized";
}

// Where each object number ends up in the cross-reference section.
struct XrefEntry {
  // Free is the default, so a number that record or emit_object_stream never reaches is listed as
  // unused.
  enum class Kind : std::uint8_t { Free, Offset, Compressed } kind = Kind::Free;
  std::uint64_t field2 = 0;  // offset, or the object stream's number
  std::uint32_t field3 = 0;  // generation, or the index within the object stream
};

// Writes one document in one pass. Each object's place goes into entries_ as it is written, and
// the cross-reference section is made from that at the end, so it has to come last.
class FileWriter {
 public:
  FileWriter(const PdfDocument& document, ProgressWriter& writer) : document_(document), writer_(writer) {}

  // The object streams are planned first because the loop over the objects asks compressed_ which
  // ones to leave for later. The first emit that returns false ends the writing.
  void write(bool object_streams) {
    if (!emit_header()) return;
    std::vector<std::vector<ObjectRef>> streams;
    if (object_streams) streams = plan_object_streams();
    for (const auto& [ref, object] : document_.objects) {
      if (compressed_.count(ref) || skipped_in_standard_form(object)) continue;
      if (!emit_object(ref, object)) return;
    }
    // The streams made here need numbers that no object has, so counting starts from the greater
    // of the stated maximum and the highest number present. With a highest number of 10 and two
    // object streams, these get 11 and 12 and the cross-reference stream 13.
    std::uint32_t next = document_.max_object_number;
    if (!document_.objects.empty()) next = std::max(next, document_.objects.rbegin()->first.number);
    for (const auto& refs : streams) {
      if (!emit_object_stream(ObjectRef{++next, 0}, refs)) return;
    }
    // A classic table cannot say that an object lies inside another, so object streams force the
    // stream form. Otherwise the document's own form decides.
    const bool xref_stream = object_streams || document_.xref_form == XrefForm::Stream;
    if (xref_stream) {
      emit_xref_stream(ObjectRef{++next, 0});
    } else {
      emit_xref_table(next + 1);
    }
  }

 private:
  bool emit(std::string_view bytes) { return writer_.write(bytes); }

  bool emit_header() {
    std::string header = "%PDF-" + document_.version + "\n%" + document_.binary_marker + "\n";
    return emit(header);
  }

  // Has to be called before the first byte of the object goes out, since the count of bytes
  // written so far is taken as its offset.
  void record(const ObjectRef& ref) {
    if (entries_.size() <= ref.number) entries_.resize(ref.number + 1);
    entries_[ref.number] = {XrefEntry::Kind::Offset, writer_.written(), ref.generation};
  }

  // The text around an object is built in scratch_, which keeps its capacity from one object to
  // the next. Stream data goes straight to the writer and is not copied into it.
  bool emit_object(const ObjectRef& ref, const PdfObject& object) {
    record(ref);
    scratch_.clear();
    write_integer(scratch_, ref.number);
    write_integer(scratch_, ref.generation);
    scratch_ += " obj\n";
    write_value(scratch_, object);
    if (const PdfStream* stream = object.as_stream()) {
      scratch_ += "\nstream\n";
      if (!emit(scratch_) || !emit(stream->data())) return false;
      return emit("\nendstream\nendobj\n");
    }
    scratch_ += "\nendobj\n";
    return emit(scratch_);
  }

  std::vector<std::vector<ObjectRef>> plan_object_streams() {
    // The encryption dictionary stays outside, as a reader needs it before it can decrypt any
    // object stream. The catalog stays outside only for a linearized document.
    std::optional<ObjectRef> encrypt = document_.trailer.get_reference("Encrypt");
    std::optional<ObjectRef> catalog = document_.linearized ? document_.trailer.get_reference("Root") : std::nullopt;
    std::vector<std::vector<ObjectRef>> streams;
    for (const auto& [ref, object] : document_.objects) {
      // A compressed entry has no field for a generation, so only generation 0 qualifies, and a
      // stream cannot lie within another stream. An absent encrypt or catalog compares unequal to
      // every reference and excludes nothing.
      if (ref.generation != 0 || object.is_stream() || ref == encrypt || ref == catalog) continue;
      const std::string_view type = object.type();
      if (type == "XRef" || type == "ObjStm" || type == "Linearized") continue;
      if (streams.empty() || streams.back().size() == objects_per_object_stream) streams.emplace_back();
      streams.back().push_back(ref);
      compressed_.insert(ref);
    }
    return streams;
  }

  // The content is a list of number and offset pairs, then the objects. For object 3 holding true
  // and object 5 holding null, the list is "3 0 5 5 ", the bodies are "true" and "null" on two
  // lines, and First is 8. The references must be keys of the document's objects, because the
  // lookup is dereferenced unchecked.
  bool emit_object_stream(const ObjectRef& stream_ref, const std::vector<ObjectRef>& refs) {
    std::string offsets;
    std::string bodies;
    for (std::size_t i = 0; i < refs.size(); ++i) {
      // The line break goes in before the offset is taken, so the offset points at the object
      // itself. It also keeps token from putting a blank in front of the object.
      if (i > 0) bodies += '\n';
      offsets += std::to_string(refs[i].number) + ' ' + std::to_string(bodies.size()) + ' ';
      write_value(bodies, *document_.get(refs[i]));
      if (entries_.size() <= refs[i].number) entries_.resize(refs[i].number + 1);
      entries_[refs[i].number] = {XrefEntry::Kind::Compressed, stream_ref.number, static_cast<std::uint32_t>(i)};
    }
    PdfStream stream;
    stream.dict.set("Type", PdfObject::name("ObjStm"));
    stream.dict.set("N", PdfObject::integer(static_cast<std::int64_t>(refs.size())));
    stream.dict.set("First", PdfObject::integer(static_cast<std::int64_t>(offsets.size())));
    std::string content = offsets + bodies;
    // N and First describe the content before compression. If compression gives no result, the
    // plain content is stored without a Filter.
    if (auto compressed = flate_compress(content)) {
      stream.dict.set("Filter", PdfObject::name("FlateDecode"));
      content = std::move(*compressed);
    }
    stream.set_data(std::move(content));
    return emit_object(stream_ref, PdfObject(std::move(stream)));
  }

  // Size is counted anew by the callers. Prev and XRefStm are offsets into an earlier file, and
  // the single section written here has no predecessor. Encrypt is not carried over either.
  void write_trailer_entries(PdfDictionary& dict) const {
    for (const DictEntry& entry : document_.trailer) {
      if (entry.key == "Size" || entry.key == "Prev" || entry.key == "XRefStm" || entry.key == "Encrypt") continue;
      dict.set(entry.key, entry.value);
    }
  }

  void emit_xref_table(std::uint32_t size) {
    // The highest numbers may belong to objects that were not written, so entries_ can be shorter
    // than the table.
    entries_.resize(std::max<std::size_t>(entries_.size(), size));
    const std::uint64_t start = writer_.written();
    std::string table = "xref\n0 " + std::to_string(size) + "\n";
    char line[24];
    for (std::uint32_t n = 0; n < size; ++n) {
      const XrefEntry& e = entries_[n];
      if (e.kind == XrefEntry::Kind::Offset) {
        // Every line has to be exactly 20 bytes, because readers find an entry by multiplying its
        // number. Offset 1234 gives "0000001234 00000 n" and the two line-end bytes.
        std::snprintf(line, sizeof line, "%010llu %05u n\r\n", static_cast<unsigned long long>(e.field2), e.field3);
      } else {
        // Object 0 heads the list of free entries with generation 65535. The other free entries
        // all point back to 0.
        std::snprintf(line, sizeof line, "%010u %05u f\r\n", 0u, n == 0 ? 65535u : 0u);
      }
      table += line;
      // Sending the table in pieces bounds its memory for large documents. The start offset was
      // taken before the first piece, so it stays right.
      if (table.size() >= 65536) {
        if (!emit(table)) return;
        table.clear();
      }
    }
    PdfDictionary trailer;
    trailer.set("Size", PdfObject::integer(size));
    write_trailer_entries(trailer);
    table += "trailer\n";
    write_dictionary(table, trailer, std::nullopt);
    table += "\nstartxref\n" + std::to_string(start) + "\n%%EOF";
    emit(table);
  }

  // The reference must carry the highest number of the file, since the entries are cut to end with
  // it. It is recorded before the rows are built, so the stream lists itself.
  void emit_xref_stream(const ObjectRef& ref) {
    const std::uint32_t size = ref.number + 1;
    record(ref);
    entries_.resize(size);
    const std::uint64_t start = entries_[ref.number].field2;
    std::uint64_t max_field2 = 0;
    for (const XrefEntry& e : entries_) max_field2 = std::max(max_field2, e.field2);
    // Offsets beyond 4 GiB need a wider field than the usual four bytes.
    const int width = max_field2 > 0xFFFFFFFFull ? 8 : 4;
    std::string data;
    data.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(3 + width));
    for (std::uint32_t n = 0; n < size; ++n) {
      const XrefEntry& e = entries_[n];
      std::uint64_t f2 = e.field2;
      std::uint32_t f3 = e.field3;
      char kind = 0;
      if (e.kind == XrefEntry::Kind::Offset) kind = 1;
      else if (e.kind == XrefEntry::Kind::Compressed) kind = 2;
      else f2 = 0, f3 = n == 0 ? 65535 : 0;
      // With four-byte offsets, an object of generation 0 at offset 0x1234 becomes the seven bytes
      // 01 00 00 12 34 00 00. The high byte comes first in both numbers, and the widths must agree
      // with the W array below.
      data += kind;
      for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) data += static_cast<char>((f2 >> shift) & 0xFF);
      data += static_cast<char>((f3 >> 8) & 0xFF);
      data += static_cast<char>(f3 & 0xFF);
    }
    PdfStream stream;
    stream.dict.set("Type", PdfObject::name("XRef"));
    stream.dict.set("Size", PdfObject::integer(size));
    stream.dict.set("W", PdfArray{PdfObject::integer(1), PdfObject::integer(width), PdfObject::integer(2)});
    write_trailer_entries(stream.dict);
    stream.set_data(std::move(data));
    // Nothing has been emitted since record took the offset, so start is still the place where
    // this header lands.
    scratch_.clear();
    write_integer(scratch_, ref.number);
    write_integer(scratch_, ref.generation);
    scratch_ += " obj\n";
    write_value(scratch_, PdfObject(stream));
    scratch_ += "\nstream\n";
    if (!emit(scratch_) || !emit(stream.data())) return;
    emit("\nendstream\nendobj\nstartxref\n" + std::to_string(start) + "\n%%EOF");
  }

  const PdfDocument& document_;
  ProgressWriter& writer_;
  // Indexed by object number, with slot 0 for the head of the free list.
  std::vector<XrefEntry> entries_;
  // The objects that go into object streams; write leaves them out of its plain loop.
  std::unordered_set<ObjectRef, ObjectRefHash> compressed_;
  std::string scratch_;
};

}  // namespace

// Appends to what is already there, with a blank first if the two would run together. Of a stream
// only the dictionary is written.
void serialize_object(const PdfObject& object, std::string& out) { write_value(out, object); }

void write_document(const PdfDocument& document, ProgressWriter& writer, bool object_streams) {
  FileWriter(document, writer).write(object_streams);
}

}  // namespace pdf_core
