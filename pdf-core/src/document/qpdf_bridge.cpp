#include "document/qpdf_bridge.hpp"

#include <qpdf/InputSource.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "document/object_graph.hpp"
#include "document/page_tree_walk.hpp"
#include "pdf_core/save.hpp"

namespace pdf_core {

std::unique_ptr<QPDF> make_quiet_qpdf() {
  auto qpdf = std::make_unique<QPDF>();
  auto logger = QPDFLogger::create();
  logger->setWarn(logger->discard());
  logger->setInfo(logger->discard());
  logger->setError(logger->discard());
  qpdf->setLogger(logger);
  qpdf->setSuppressWarnings(true);
  return qpdf;
}

LibraryError library_error_from(const QPDFExc& error, bool while_opening) {
  using Code = LibraryError::Code;
  Code code = Code::Other;
  switch (error.getErrorCode()) {
    case qpdf_e_internal: code = Code::Internal; break;
    case qpdf_e_system: code = Code::System; break;
    // While a file is being opened, only its security handler can be unsupported.
    case qpdf_e_unsupported: code = while_opening ? Code::UnsupportedEncryption : Code::Unsupported; break;
    case qpdf_e_password: code = Code::Password; break;
    case qpdf_e_damaged_pdf: code = Code::Damaged; break;
    case qpdf_e_pages: code = Code::Pages; break;
    case qpdf_e_object: code = Code::Object; break;
    default: code = Code::Other; break;
  }
  return {code, error.what()};
}

namespace {

double parse_real(const std::string& text) {
  double value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  const auto result = std::from_chars(begin, end, value);
  if (result.ec != std::errc()) return std::strtod(text.c_str(), nullptr);
  return value;
}

// Where a stream's data would start in the file when the object at `offset` is a stream: just
// after the end of line that follows its "stream" keyword. Nothing when no keyword is found near.
std::optional<std::size_t> stream_data_start(std::string_view file, std::int64_t offset) {
  if (offset < 0 || static_cast<std::uint64_t>(offset) >= file.size()) return std::nullopt;
  // The dictionary lies between the object's header and its data; a few dictionaries are long.
  constexpr std::size_t search_span = 1 << 16;
  const std::string_view near = file.substr(static_cast<std::size_t>(offset), search_span);
  for (std::size_t at = near.find("stream"); at != std::string_view::npos; at = near.find("stream", at + 6)) {
    std::size_t start = static_cast<std::size_t>(offset) + at + 6;
    if (start < file.size() && file[start] == '\r') ++start;
    if (start < file.size() && file[start] == '\n') return start + 1;
    if (start > static_cast<std::size_t>(offset) + at + 6) return start;  // a lone carriage return
  }
  return std::nullopt;
}

// Receives a stream's raw bytes from qpdf. While they are the file's own bytes from `start` on,
// as they are for any stream of an unencrypted file, nothing is copied and the stream becomes a
// part of the file's buffer; from the first byte that differs (decrypted data, a repaired
// length, a wrong guess of the start), the bytes are collected into a string of their own.
class RawDataSink : public Pipeline {
 public:
  RawDataSink(std::string_view file, std::optional<std::size_t> start, std::size_t expected)
      : Pipeline("raw stream data", nullptr),
        file_(file),
        start_(start.value_or(0)),
        at_(start_),
        matching_(start.has_value()),
        expected_(expected) {
    if (!matching_) own_.reserve(expected_);
  }
  void write(unsigned char const* data, size_t len) override {
    const char* bytes = reinterpret_cast<const char*>(data);
    if (matching_) {
      if (len <= file_.size() - at_ && std::memcmp(file_.data() + at_, bytes, len) == 0) {
        at_ += len;
        return;
      }
      matching_ = false;
      own_.reserve(std::max(expected_, at_ - start_ + len));
      own_.assign(file_.data() + start_, at_ - start_);
    }
    own_.append(bytes, len);
  }
  void finish() override {}

  StreamBytes take(const std::shared_ptr<const std::string>& buffer) {
    if (matching_) return StreamBytes(buffer, start_, at_ - start_);
    return StreamBytes(std::move(own_));
  }

 private:
  std::string_view file_;
  std::size_t start_;
  std::size_t at_;
  bool matching_;
  std::size_t expected_;
  std::string own_;
};

StreamBytes raw_stream_data(QPDFObjectHandle stream, const PdfDictionary& dict,
                            const std::shared_ptr<const std::string>& file, std::optional<std::size_t> start) {
  std::size_t expected = 0;
  const auto length = dict.get_integer("Length");
  if (length && *length > 0 && *length < (std::int64_t{1} << 30)) expected = static_cast<std::size_t>(*length);
  RawDataSink sink(*file, start, expected);
  if (!stream.pipeStreamData(&sink, nullptr, 0, qpdf_dl_none, false, false)) {
    throw QPDFExc(qpdf_e_unsupported, "", "", 0, "error getting raw stream data");
  }
  return sink.take(file);
}

// qpdf keeps a "#" that starts no valid escape as a NUL byte in its names (qpdf refuses a real
// NUL); the core's names hold the bytes a reader sees.
std::string name_bytes(const std::string& qpdf_name) {
  std::string bytes = qpdf_name.substr(1);
  std::replace(bytes.begin(), bytes.end(), '\0', '#');
  return bytes;
}

// Where each of the file's objects is held in the model. A file may number objects in ways the
// model cannot hold or a reader cannot follow: numbers below 1 or far beyond what the file could
// hold, generations above 65535, or one number with several generations (each of which its own
// references reach). Such objects move to fresh numbers above the others, and every reference
// to them follows.
class ObjectKeys {
 public:
  // `objects` ascending, as qpdf's table lists them, are every object converted; `limit` is the
  // highest number kept as it is.
  static Result<ObjectKeys> plan(std::vector<QPDFObjGen> objects, std::uint32_t limit) {
    ObjectKeys keys;
    keys.limit_ = limit;
    std::vector<QPDFObjGen> moved;
    std::uint32_t highest = 0;
    for (const QPDFObjGen& og : objects) {
      // The lowest generation of a number keeps it; the table lists generations in ascending order.
      if (!keys.in_range(og) || static_cast<std::uint32_t>(og.getObj()) == highest) {
        moved.push_back(og);
        continue;
      }
      highest = static_cast<std::uint32_t>(og.getObj());
    }
    if (std::uint64_t{highest} + moved.size() > object_number_limit) {
      return PdfCoreError::pdf("the file holds more objects than a PDF file can number");
    }
    for (const QPDFObjGen& og : moved) keys.moved_.emplace(og, ObjectRef{++highest, 0});
    keys.objects_ = std::move(objects);
    return keys;
  }

  // The model's key of the object a reference names; nothing when the file lacks that object, so
  // that no reference can come to name an object the core numbers later.
  std::optional<ObjectRef> reference(const QPDFObjGen& og) const {
    if (!std::binary_search(objects_.begin(), objects_.end(), og)) return std::nullopt;
    return key(og);
  }

  // Every object planned for, ascending.
  const std::vector<QPDFObjGen>& objects() const { return objects_; }

  // The model's key of an object or a reference; nothing for a reference that can lead nowhere.
  std::optional<ObjectRef> key(const QPDFObjGen& og) const {
    if (!moved_.empty()) {
      if (const auto it = moved_.find(og); it != moved_.end()) return it->second;
    }
    if (!in_range(og)) return std::nullopt;
    return ObjectRef{static_cast<std::uint32_t>(og.getObj()), static_cast<std::uint16_t>(og.getGen())};
  }

 private:
  bool in_range(const QPDFObjGen& og) const {
    return og.getObj() >= 1 && static_cast<std::uint32_t>(og.getObj()) <= limit_ && og.getGen() >= 0 &&
           og.getGen() <= 0xFFFF;
  }

  std::map<QPDFObjGen, ObjectRef> moved_;
  std::vector<QPDFObjGen> objects_;  // ascending
  std::uint32_t limit_ = 0;
};

// qpdf reads no object nested deeper than this (it reads the rest as null), and neither does the
// converter: every walk over one object's values may then recurse that deep on any thread.
constexpr std::size_t max_nesting_depth = 500;

// Converts qpdf's objects without recursion: a container waits on a stack while its values are
// converted, so that an object nested as deep as qpdf reads one fits in any thread's stack.
class Converter {
 public:
  Converter(const ObjectKeys& keys, std::shared_ptr<const std::string> file) : keys_(keys), file_(std::move(file)) {}

  // An indirect object, found at `offset` in the file when it stands there (not in an object
  // stream); its stream data, if any, is taken from the file's buffer where it can be.
  PdfObject object(QPDFObjectHandle handle, std::optional<std::int64_t> offset) {
    if (!handle.isStream()) return convert(std::move(handle), 0);
    PdfStream stream;
    PdfObject dict = convert(handle.getDict(), 0);
    if (PdfDictionary* entries = dict.as_dictionary()) stream.dict = std::move(*entries);
    const auto start = offset ? stream_data_start(*file_, *offset) : std::nullopt;
    stream.content = raw_stream_data(handle, stream.dict, file_, start);
    stream.dict.set("Length", PdfObject::integer(static_cast<std::int64_t>(stream.content.size())));
    // XMP metadata stays readable by tools that do not decode streams.
    if (stream.dict.type() == "Metadata") stream.allows_compression = false;
    return stream;
  }

  // A value held inside an object (or the trailer): an indirect object there is a reference.
  PdfObject value(QPDFObjectHandle handle) { return convert(std::move(handle), 1); }

 private:
  struct Task {
    enum class Kind : std::uint8_t { Convert, CloseArray, CloseDictionary };
    Kind kind = Kind::Convert;
    QPDFObjectHandle handle;  // what to convert
    std::size_t depth = 0;    // of the value to convert; the size of a container to close
  };

  // `depth` 0 is the indirect object itself; below it, an indirect object is a reference.
  PdfObject convert(QPDFObjectHandle handle, std::size_t depth) {
    const std::size_t base = tasks_.size();
    tasks_.push_back({Task::Kind::Convert, std::move(handle), depth});
    while (tasks_.size() > base) {
      Task task = std::move(tasks_.back());
      tasks_.pop_back();
      switch (task.kind) {
        case Task::Kind::Convert: open(std::move(task.handle), task.depth); break;
        case Task::Kind::CloseArray: close_array(task.depth); break;
        case Task::Kind::CloseDictionary: close_dictionary(task.depth); break;
      }
    }
    PdfObject result = std::move(values_.back());
    values_.pop_back();
    return result;
  }

  // Converts a value that holds no other, or starts converting a container.
  void open(QPDFObjectHandle handle, std::size_t depth) {
    if (depth > 0 && handle.isIndirect()) {
      const auto ref = keys_.reference(handle.getObjGen());
      values_.push_back(ref ? PdfObject(*ref) : PdfObject::null());
      return;
    }
    const qpdf_object_type_e type = handle.getTypeCode();
    switch (type) {
      case ::ot_boolean: values_.push_back(PdfObject::boolean(handle.getBoolValue())); return;
      case ::ot_integer: values_.push_back(PdfObject::integer(handle.getIntValue())); return;
      case ::ot_real: values_.push_back(PdfObject::real(parse_real(handle.getRealValue()))); return;
      case ::ot_string: values_.push_back(PdfObject::string(handle.getStringValue())); return;
      case ::ot_name: values_.push_back(PdfObject::name(name_bytes(handle.getName()))); return;
      default: break;
    }
    if ((type != ::ot_array && type != ::ot_dictionary) || depth >= max_nesting_depth) {
      values_.push_back(PdfObject::null());
      return;
    }
    // The values are pushed last to first, so the first is converted first.
    if (type == ::ot_array) {
      const int size = handle.getArrayNItems();
      tasks_.push_back({Task::Kind::CloseArray, {}, static_cast<std::size_t>(size)});
      for (int i = size; i-- > 0;) tasks_.push_back({Task::Kind::Convert, handle.getArrayItem(i), depth + 1});
      return;
    }
    // qpdf's keys are distinct already, and in order.
    std::map<std::string, QPDFObjectHandle> entries = handle.getDictAsMap();
    tasks_.push_back({Task::Kind::CloseDictionary, {}, entries.size()});
    for (const auto& entry : entries) keys_pending_.push_back(name_bytes(entry.first));
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      tasks_.push_back({Task::Kind::Convert, std::move(it->second), depth + 1});
    }
  }

  void close_array(std::size_t size) {
    const auto first = values_.end() - static_cast<std::ptrdiff_t>(size);
    PdfArray array;
    array.reserve(size);
    std::move(first, values_.end(), std::back_inserter(array));
    values_.erase(first, values_.end());
    values_.push_back(std::move(array));
  }

  // Each dictionary gets one block of exactly its size instead of a growing one: of the memory a
  // loaded document holds, spare room in its dictionaries was the second largest part.
  void close_dictionary(std::size_t size) {
    const auto first = values_.end() - static_cast<std::ptrdiff_t>(size);
    const auto first_key = keys_pending_.end() - static_cast<std::ptrdiff_t>(size);
    // A null value is the same as an absent key.
    const auto kept = static_cast<std::size_t>(
        std::count_if(first, values_.end(), [](const PdfObject& value) { return !value.is_null(); }));
    PdfDictionary dict;
    dict.reserve(kept);
    auto key = first_key;
    for (auto value = first; value != values_.end(); ++value, ++key) {
      if (!value->is_null()) dict.append(std::move(*key), std::move(*value));
    }
    values_.erase(first, values_.end());
    keys_pending_.erase(first_key, keys_pending_.end());
    values_.push_back(std::move(dict));
  }

  const ObjectKeys& keys_;
  std::shared_ptr<const std::string> file_;
  // Shared by every object converted, so that they cost no allocation once grown.
  std::vector<Task> tasks_;
  std::vector<PdfObject> values_;
  std::vector<std::string> keys_pending_;
};

// The form of the last cross-reference section: a table starts with the keyword "xref".
XrefForm xref_form_of(std::string_view bytes) {
  const std::size_t at = bytes.rfind("startxref");
  if (at == std::string_view::npos) return XrefForm::Table;
  std::size_t pos = at + 9;
  while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
  std::uint64_t offset = 0;
  const auto result = std::from_chars(bytes.data() + pos, bytes.data() + bytes.size(), offset);
  if (result.ec != std::errc() || offset >= bytes.size()) return XrefForm::Table;
  std::size_t p = static_cast<std::size_t>(offset);
  while (p < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[p]))) ++p;
  return bytes.substr(p, 4) == "xref" ? XrefForm::Table : XrefForm::Stream;
}

// The bytes of the comment line that follows the header, when they mark the file as binary.
std::optional<std::string> binary_marker_of(std::string_view bytes) {
  const std::size_t header = bytes.find("%PDF-");
  if (header == std::string_view::npos) return std::nullopt;
  std::size_t pos = bytes.find_first_of("\r\n", header);
  if (pos == std::string_view::npos) return std::nullopt;
  while (pos < bytes.size() && (bytes[pos] == '\r' || bytes[pos] == '\n')) ++pos;
  if (pos >= bytes.size() || bytes[pos] != '%') return std::nullopt;
  const std::size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
  std::string marker(bytes.substr(pos + 1, end - pos - 1));
  if (marker.size() < 4 || marker.size() > 64) return std::nullopt;
  for (char c : marker) {
    if (static_cast<unsigned char>(c) < 128) return std::nullopt;
  }
  return marker;
}

// A file without a catalog, for every reader of the core alike.
constexpr const char* no_catalog_text = "the file has no catalog (no /Root dictionary)";

// The versions a catalog's /Version may name.
bool is_known_version(std::string_view text) {
  static constexpr std::array<std::string_view, 9> known{"1.0", "1.1", "1.2", "1.3", "1.4",
                                                         "1.5", "1.6", "1.7", "2.0"};
  return std::find(known.begin(), known.end(), text) != known.end();
}

// A file is of the later of its header's version and the one its catalog's /Version names: a
// file brought up to a later version may say so in its catalog alone, without rewriting the
// header. A /Version that names no known version counts for nothing.
std::string later_version(std::string header, std::string_view catalog_version) {
  if (is_known_version(catalog_version) && compare_versions(catalog_version, header) > 0)
    return std::string(catalog_version);
  return header;
}

// The catalog's /Version becomes the document's version, which the header of every output
// states: so no output keeps a /Version that says less than its header, and the version option
// sets an output's version wherever the source stated its own. A malformed one stays as it is.
void fold_catalog_version(PdfDocument& document, PdfDictionary& catalog) {
  const PdfObject* value = document.resolve(catalog.get("Version"));
  const std::optional<std::string_view> name = value ? value->as_name() : std::nullopt;
  if (!name || !is_known_version(*name)) return;
  document.version = later_version(std::move(document.version), *name);
  catalog.remove("Version");
}

std::vector<QPDFObjGen> table_keys(const std::map<QPDFObjGen, QPDFXRefEntry>& table) {
  std::vector<QPDFObjGen> keys;
  keys.reserve(table.size());
  for (const auto& entry : table) keys.push_back(entry.first);
  return keys;
}

std::optional<QPDFObjGen> encrypt_of(QPDFObjectHandle trailer) {
  if (trailer.hasKey("/Encrypt") && trailer.getKey("/Encrypt").isIndirect())
    return trailer.getKey("/Encrypt").getObjGen();
  return std::nullopt;
}

// Whether an object read is part of the document's content: not null, not the encryption
// dictionary, not an object or cross-reference stream, nor the linearization dictionary (whose
// presence `linearized` records).
bool worth_converting(QPDFObjectHandle handle, const QPDFObjGen& og, std::optional<QPDFObjGen> encrypt,
                      bool& linearized) {
  if (handle.isNull()) return false;
  if (encrypt && og == *encrypt) return false;
  if (handle.isStream()) {
    QPDFObjectHandle type = handle.getDict().getKey("/Type");
    // Object and cross-reference streams belong to the old file's layout, not its content.
    if (type.isName() && (type.getName() == "/ObjStm" || type.getName() == "/XRef")) return false;
  } else if (handle.isDictionary() && handle.hasKey("/Linearized")) {
    linearized = true;
    return false;
  }
  return true;
}

// The objects of qpdf's table, ascending, and where each stands in the file unless it is in an
// object stream: a tenth of the table's own size, for a file of many objects.
struct TableEntries {
  std::vector<QPDFObjGen> objects;
  std::vector<std::int64_t> offsets;  // -1 for an object in an object stream
};

TableEntries table_entries(QPDF& qpdf) {
  const std::map<QPDFObjGen, QPDFXRefEntry> table = qpdf.getXRefTable();
  TableEntries entries;
  entries.objects.reserve(table.size());
  entries.offsets.reserve(table.size());
  for (const auto& [og, entry] : table) {
    entries.objects.push_back(og);
    entries.offsets.push_back(entry.getType() == 1 ? entry.getOffset() : -1);
  }
  return entries;
}

// How many bytes of an object's header are looked at: comments before it can be long, and a
// header not found within them counts as missing, which costs a reading of every object at most.
constexpr std::size_t header_window = 256;

bool is_pdf_space(char c) { return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool is_pdf_delimiter(char c) { return c != '\0' && std::strchr("()<>[]{}/%", c) != nullptr; }

// Whether `bytes` begin with the header "n g obj" of `og`, after any white space and comments.
bool begins_header_of(std::string_view bytes, const QPDFObjGen& og) {
  std::size_t at = 0;
  const auto skip_space = [&] {
    while (at < bytes.size()) {
      if (is_pdf_space(bytes[at])) {
        ++at;
      } else if (bytes[at] == '%') {
        while (at < bytes.size() && bytes[at] != '\r' && bytes[at] != '\n') ++at;
      } else {
        break;
      }
    }
  };
  const auto token_ends = [&] {
    return at == bytes.size() || is_pdf_space(bytes[at]) || is_pdf_delimiter(bytes[at]);
  };
  const auto number_is = [&](long long wanted) {
    skip_space();
    long long value = 0;
    const auto [end, error] = std::from_chars(bytes.data() + at, bytes.data() + bytes.size(), value);
    if (error != std::errc() || bytes[at] == '-') return false;
    at = static_cast<std::size_t>(end - bytes.data());
    return value == wanted && at < bytes.size() && token_ends();
  };
  if (!number_is(og.getObj()) || !number_is(og.getGen())) return false;
  skip_space();
  if (bytes.substr(at, 3) != "obj") return false;
  at += 3;
  return token_ends();
}

// Whether qpdf's table places an object where the file holds no header of it. qpdf rebuilds its
// table from the file's lines when it reads such an object (an entry that names a generation the
// object does not have, say, or an offset off by a few bytes), and what the file holds is what
// the rebuilt table lists: so wherever this holds, every reader of the core first reads every
// object, until the table stands, and takes the objects listed then; a reader that went by the
// table as it opened would miss what the rebuilt table finds, or find what it drops. An entry at
// offset 0 is no such object: qpdf reads it as null. `bytes_at(offset)` gives the file's bytes
// from an offset on, up to `header_window` of them.
template <class BytesAt>
bool table_misplaces_an_object(const TableEntries& table, BytesAt&& bytes_at) {
  for (std::size_t i = 0; i < table.objects.size(); ++i) {
    if (table.offsets[i] <= 0) continue;
    if (!begins_header_of(bytes_at(table.offsets[i]), table.objects[i])) return true;
  }
  return false;
}

// Up to `header_window` bytes of `file` from `offset` on, in `buffer`; the position qpdf reads
// at is kept.
std::string_view bytes_at(InputSource& file, std::int64_t offset, std::string& buffer) {
  const qpdf_offset_t kept = file.tell();
  buffer.resize(header_window);
  file.seek(offset, SEEK_SET);
  buffer.resize(file.read(buffer.data(), buffer.size()));
  file.seek(kept, SEEK_SET);
  return buffer;
}

// The objects that are the file's own: those qpdf's cross-reference table lists, and that hold
// some of the document's content (see `worth_converting`), by the table the full load takes (see
// `table_misplaces_an_object`). qpdf also keeps, and resolves references to, objects it read
// outside its table, such as one the startxref offset led to while it looked for the table it
// then rebuilt from the file's lines. The full load converts the listed objects alone, so a
// reference to any other leads nowhere there; reading the file in place, the page count follows
// the same rule, or the file table would show pages that no run of the file has.
class FileObjects {
 public:
  // `file` is the source qpdf reads.
  FileObjects(QPDF& qpdf, InputSource& file) : qpdf_(qpdf), encrypt_(encrypt_of(qpdf.getTrailer())) {
    TableEntries table = table_entries(qpdf_);
    warnings_ = qpdf_.numWarnings();
    std::string buffer;
    const bool misplaced =
        table_misplaces_an_object(table, [&](std::int64_t offset) { return bytes_at(file, offset, buffer); });
    listed_ = std::move(table.objects);
    if (misplaced) settle();
  }

  bool lists(const QPDFObjGen& og) const { return std::binary_search(listed_.begin(), listed_.end(), og); }

  // Whether a value met in the file's objects is there: a reference leads to an object of the
  // file's own, and anything else stands as it is.
  bool holds(QPDFObjectHandle handle) const {
    if (!handle.isIndirect()) return true;
    const QPDFObjGen og = handle.getObjGen();
    bool linearized = false;
    return lists(og) && worth_converting(handle, og, encrypt_, linearized);
  }

  // Reads every listed object, as the full load does, until reading them changes qpdf's table no
  // more (qpdf rebuilds it once at most).
  void settle() {
    do {
      for (const QPDFObjGen& og : listed_) (void)qpdf_.getObject(og).isNull();
    } while (renew());
  }

  // Takes qpdf's table again when qpdf may have rebuilt it since it was taken (it warns whenever
  // it does, and does so once for a file); whether it changed.
  bool renew() {
    if (qpdf_.numWarnings() == warnings_) return false;
    const std::vector<QPDFObjGen> before = std::move(listed_);
    listed_ = table_keys(qpdf_.getXRefTable());
    warnings_ = qpdf_.numWarnings();
    return listed_ != before;
  }

 private:
  QPDF& qpdf_;
  std::optional<QPDFObjGen> encrypt_;
  std::vector<QPDFObjGen> listed_;  // ascending
  std::size_t warnings_ = 0;
};

// qpdf's objects as the page-tree walk reads them, resolved as the walk goes; what is none of
// the file's own objects (see `FileObjects`) is nothing to it.
struct QpdfTree {
  using Node = QPDFObjectHandle;
  using Id = QPDFObjGen;
  using Seen = std::set<QPDFObjGen>;

  QpdfTree(QPDF& qpdf, const FileObjects& objects) : catalog(qpdf.getRoot()), objects(objects) {}

  QPDFObjectHandle catalog;
  const FileObjects& objects;

  std::optional<Node> root() const {
    QPDFObjectHandle dict = catalog;
    if (!dict.hasKey("/Pages")) return std::nullopt;
    return dict.getKey("/Pages");
  }
  std::optional<Node> parent(Node node) const {
    if (!node.isDictionary() || !node.hasKey("/Parent")) return std::nullopt;
    return node.getKey("/Parent");
  }
  bool is_dictionary(Node node) const { return objects.holds(node) && node.isDictionary(); }
  bool is_catalog(Node node) const {
    return (node.isIndirect() && catalog.isIndirect() && node.getObjGen() == catalog.getObjGen()) ||
           type(node) == "Catalog";
  }
  std::string type(Node node) const {
    QPDFObjectHandle type = node.getKey("/Type");
    return objects.holds(type) && type.isName() ? name_bytes(type.getName()) : std::string();
  }
  // A key whose value is null, or leads to nothing, is no key.
  KidsEntry kids_entry(Node node) const {
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (kids.isNull() || !objects.holds(kids)) return KidsEntry::Absent;
    return kids.isArray() ? KidsEntry::Array : KidsEntry::Other;
  }
  std::vector<Node> kids(Node node) const { return node.getKey("/Kids").getArrayAsVector(); }
  std::optional<Id> identity(Node node) const {
    return node.isIndirect() ? std::optional<Id>(node.getObjGen()) : std::nullopt;
  }
  std::optional<Id> kids_identity(Node node) const { return identity(node.getKey("/Kids")); }
};

}  // namespace

namespace {

// The tree as the page count reads it: a page, once counted, is let go of in qpdf (replaced by
// null), so that the memory of a long document's parsed pages does not pile up; the page still
// counts at each later listing, as the walk wants, while the table lists it.
struct CountingTree : QpdfTree {
  CountingTree(QPDF& qpdf, const FileObjects& objects, std::set<QPDFObjGen>& released)
      : QpdfTree(qpdf, objects), released(released) {}
  std::set<QPDFObjGen>& released;

  bool is_released(const Node& node) const { return node.isIndirect() && released.count(node.getObjGen()); }
  bool is_dictionary(Node node) const {
    return is_released(node) ? objects.lists(node.getObjGen()) : QpdfTree::is_dictionary(node);
  }
  bool is_catalog(Node node) const { return !is_released(node) && QpdfTree::is_catalog(node); }
  std::string type(Node node) const { return is_released(node) ? "Page" : QpdfTree::type(node); }
  KidsEntry kids_entry(Node node) const { return is_released(node) ? KidsEntry::Absent : QpdfTree::kids_entry(node); }
};

// One walk over the tree, by the table `objects` holds now.
std::uint64_t count_listed_pages(QPDF& qpdf, const FileObjects& objects, std::set<QPDFObjGen>& released) {
  using Node = QPDFObjectHandle;
  CountingTree tree(qpdf, objects, released);
  if (!objects.holds(tree.catalog)) throw QPDFExc(qpdf_e_damaged_pdf, "", "", 0, no_catalog_text);
  std::uint64_t pages = 0;
  // The document information is read after the count; it is never let go of.
  QPDFObjectHandle info = qpdf.getTrailer().getKey("/Info");
  const std::optional<QPDFObjGen> kept = info.isIndirect() ? std::optional(info.getObjGen()) : std::nullopt;
  walk_page_tree<std::monostate>(
      tree, [](const Node&, const Node*, std::size_t, std::monostate) { return std::monostate{}; },
      [&](const Node& page, const Node*, std::size_t, std::monostate) {
        ++pages;
        if (!page.isIndirect() || page.getObjGen() == kept || released.count(page.getObjGen())) return;
        released.insert(page.getObjGen());
        qpdf.replaceObject(page.getObjGen(), QPDFObjectHandle::newNull());
      },
      [](const Node&, std::size_t) {});
  return pages;
}

}  // namespace

std::uint32_t count_pages(QPDF& qpdf, InputSource& file) {
  FileObjects objects(qpdf, file);
  std::set<QPDFObjGen> released;
  std::uint64_t pages = count_listed_pages(qpdf, objects, released);
  // Should reading the tree still make qpdf rebuild its table, the full load meets that rebuild
  // too and reads every object by the rebuilt table; so does the count then.
  if (objects.renew()) {
    objects.settle();
    pages = count_listed_pages(qpdf, objects, released);
  }
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(pages, UINT32_MAX));
}

namespace {

// The objects worth converting, each resolved. Resolving an object can make qpdf rebuild a
// damaged cross-reference table, and the rebuilt table lists objects that the old one missed,
// so the table is read again until resolving changes it no more (qpdf rebuilds it once).
struct ResolvedObject {
  QPDFObjGen og;
  QPDFObjectHandle handle;
  std::optional<std::int64_t> offset;  // where the object stands in the file, unless in an object stream
};

std::vector<ResolvedObject> resolved_objects(QPDF& qpdf, std::optional<QPDFObjGen> encrypt, bool& linearized) {
  std::vector<ResolvedObject> kept;
  std::map<QPDFObjGen, QPDFXRefEntry> table = qpdf.getXRefTable();
  for (;;) {
    kept.clear();
    kept.reserve(table.size());
    for (const auto& [og, entry] : table) {
      QPDFObjectHandle handle = qpdf.getObject(og);
      if (!worth_converting(handle, og, encrypt, linearized)) continue;
      std::optional<std::int64_t> offset;
      if (entry.getType() == 1) offset = entry.getOffset();
      kept.push_back({og, std::move(handle), offset});
    }
    std::map<QPDFObjGen, QPDFXRefEntry> after = qpdf.getXRefTable();
    const bool same =
        after.size() == table.size() && std::equal(after.begin(), after.end(), table.begin(),
                                                   [](const auto& a, const auto& b) { return a.first == b.first; });
    if (same) return kept;
    table = std::move(after);
  }
}

}  // namespace

namespace {

// A document without objects yet: what the file's own bytes say about it.
PdfDocument document_shell(QPDF& qpdf, std::string_view file_bytes) {
  PdfDocument document;
  document.version = qpdf.getPDFVersion();
  document.xref_form = xref_form_of(file_bytes);
  if (auto marker = binary_marker_of(file_bytes)) document.binary_marker = std::move(*marker);
  return document;
}

// A number beyond the file's length in bytes cannot belong to a file that numbers its objects
// densely; keeping it would only make the written cross-reference section that long.
std::uint32_t number_limit(std::string_view file_bytes) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(object_number_limit, file_bytes.size()));
}

// Keep what describes the document; the rest of the trailer describes the old file. Read before
// any object is let go of: qpdf reads a key whose object was let go of as absent.
void convert_trailer(Converter& converter, QPDFObjectHandle trailer, PdfDocument& document) {
  for (const char* key : {"Root", "Info", "ID"}) {
    const std::string qkey = std::string("/") + key;
    if (!trailer.hasKey(qkey)) continue;
    PdfObject value = converter.value(trailer.getKey(qkey));
    if (!value.is_null()) document.trailer.set(key, std::move(value));
  }
}

// Converts `handle` and lets go of qpdf's copy (replaced by null; references to it stay
// references), so that the whole document is never held twice.
void convert_and_release(QPDF& qpdf, Converter& converter, const ObjectKeys& keys, PdfDocument& document,
                         const QPDFObjGen& og, QPDFObjectHandle handle, std::optional<std::int64_t> offset) {
  document.objects.emplace(*keys.key(og), converter.object(std::move(handle), offset));
  qpdf.replaceObject(og, QPDFObjectHandle::newNull());
}

Result<PdfDocument> finish_document(PdfDocument document) {
  PdfDictionary* catalog = document.catalog();
  if (!catalog) return PdfCoreError::pdf(no_catalog_text);
  fold_catalog_version(document, *catalog);
  document.repair_page_tree();
  // Pages carry what they inherit from the page tree, so every later copy of a page is whole.
  document.push_inherited_attributes();
  return document;
}

// Whether qpdf's table still lists `objects`, and nothing else.
bool table_lists(QPDF& qpdf, const std::vector<QPDFObjGen>& objects) {
  const std::map<QPDFObjGen, QPDFXRefEntry> table = qpdf.getXRefTable();
  return table.size() == objects.size() &&
         std::equal(table.begin(), table.end(), objects.begin(),
                    [](const auto& a, const QPDFObjGen& b) { return a.first == b; });
}

// Every object resolved first, while qpdf rebuilds its table as often as it does, then converted.
Result<PdfDocument> convert_resolved(QPDF& qpdf, const std::shared_ptr<const std::string>& file) {
  PdfDocument document = document_shell(qpdf, *file);
  QPDFObjectHandle trailer = qpdf.getTrailer();
  auto objects = resolved_objects(qpdf, encrypt_of(trailer), document.linearized);
  std::vector<QPDFObjGen> numbers;
  numbers.reserve(objects.size());
  for (const ResolvedObject& object : objects) numbers.push_back(object.og);
  auto keys = ObjectKeys::plan(std::move(numbers), number_limit(*file));
  if (!keys) return keys.error();

  Converter converter(*keys, file);
  convert_trailer(converter, trailer, document);
  for (ResolvedObject& object : objects) {
    convert_and_release(qpdf, converter, *keys, document, object.og, std::move(object.handle), object.offset);
  }
  return document;
}

// Every object converted as soon as qpdf has read it, numbered by qpdf's table as it stands at
// the start; a table that misplaces an object (see `table_misplaces_an_object`) is settled first,
// by `convert_resolved`. Objects left out (see `resolved_objects`) are found only as they are read, so the
// references to them become null afterwards. Nothing when reading the objects made qpdf rebuild
// its table: the numbering planned no longer holds. The document's page tree is left to repair.
//
// What qpdf keeps of an object once it is converted and let go of (its entry in qpdf's cache,
// and the null standing for it) is about 300 bytes: for a file of 100,000 objects and more, a
// third of what the load holds at its end. So the objects are read in parts of
// `objects_per_reading`, each part through an instance of its own, opened afresh through
// `reopen`, and the one before goes with all it kept. A new part gets a new instance only while
// qpdf reads the file without a warning: from its first warning on (qpdf repairing the file as
// it goes), the instance that warned reads the rest, as one instance read all of it before.
std::optional<Result<PdfDocument>> convert_as_read(std::unique_ptr<QPDF>& qpdf,
                                                   const std::shared_ptr<const std::string>& file,
                                                   const std::function<std::unique_ptr<QPDF>()>& reopen,
                                                   std::size_t objects_per_reading) {
  TableEntries table = table_entries(*qpdf);
  const std::string_view bytes = *file;
  if (table_misplaces_an_object(table, [&](std::int64_t offset) {
        return offset < 0 || static_cast<std::uint64_t>(offset) >= bytes.size()
                   ? std::string_view()
                   : bytes.substr(static_cast<std::size_t>(offset), header_window);
      })) {
    return convert_resolved(*qpdf, file);
  }
  PdfDocument document = document_shell(*qpdf, *file);
  const std::vector<std::int64_t> offsets = std::move(table.offsets);
  auto keys = ObjectKeys::plan(std::move(table.objects), number_limit(*file));
  if (!keys) return Result<PdfDocument>(keys.error());
  // qpdf warns whenever it rebuilds its table; without a new warning the table stands as it was.
  std::size_t warnings = qpdf->numWarnings();

  Converter converter(*keys, file);
  std::optional<QPDFObjGen> encrypt;
  {
    QPDFObjectHandle trailer = qpdf->getTrailer();
    encrypt = encrypt_of(trailer);
    convert_trailer(converter, trailer, document);
  }
  std::vector<ObjectRef> left_out;
  const std::vector<QPDFObjGen>& objects = keys->objects();
  const std::size_t part = std::max<std::size_t>(objects_per_reading, 1);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (i % part == 0 && i > 0 && qpdf->numWarnings() == warnings) {
      qpdf.reset();
      qpdf = reopen();
      // The same bytes open to the same table; should they not, the numbering planned is void.
      if (!table_lists(*qpdf, objects)) return std::nullopt;
      warnings = qpdf->numWarnings();
    }
    const QPDFObjGen og = objects[i];
    QPDFObjectHandle handle = qpdf->getObject(og);
    if (!worth_converting(handle, og, encrypt, document.linearized)) {
      left_out.push_back(*keys->key(og));
      continue;
    }
    std::optional<std::int64_t> offset;
    if (offsets[i] >= 0) offset = offsets[i];
    convert_and_release(*qpdf, converter, *keys, document, og, std::move(handle), offset);
  }
  if (qpdf->numWarnings() != warnings && !table_lists(*qpdf, objects)) return std::nullopt;
  if (!left_out.empty()) {
    std::sort(left_out.begin(), left_out.end());
    for (auto& [key, object] : document.objects) null_references_to(object, left_out);
    for (DictEntry& entry : document.trailer) null_references_to(entry.value, left_out);
  }
  return Result<PdfDocument>(std::move(document));
}

}  // namespace

std::string file_version(QPDF& qpdf) {
  std::string header = qpdf.getPDFVersion();
  QPDFObjectHandle catalog = qpdf.getTrailer().getKey("/Root");
  if (!catalog.isDictionary()) return header;
  QPDFObjectHandle version = catalog.getKey("/Version");
  return version.isName() ? later_version(std::move(header), name_bytes(version.getName())) : header;
}

Result<PdfDocument> convert_document(std::unique_ptr<QPDF> qpdf, std::shared_ptr<const std::string> file,
                                     const std::function<std::unique_ptr<QPDF>()>& reopen,
                                     std::size_t objects_per_reading) {
  std::optional<Result<PdfDocument>> converted = convert_as_read(qpdf, file, reopen, objects_per_reading);
  if (!converted) {
    // Objects of the first reading were let go of: the file is read afresh.
    qpdf.reset();
    qpdf = reopen();
    converted = convert_resolved(*qpdf, file);
  }
  // What qpdf still holds of the objects goes before the page tree is repaired, so that the two
  // never add up.
  qpdf.reset();
  if (!*converted) return std::move(*converted);
  return finish_document(std::move(**converted));
}

}  // namespace pdf_core
