#include "document/qpdf_bridge.hpp"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <variant>
#include <vector>

#include "document/page_tree_walk.hpp"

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
  // `objects` ascending, as qpdf's table lists them; `limit` is the highest number kept as it is.
  static Result<ObjectKeys> plan(const std::vector<QPDFObjGen>& objects, std::uint32_t limit) {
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
    return keys;
  }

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
  std::uint32_t limit_ = 0;
};

class Converter {
 public:
  Converter(const ObjectKeys& keys, std::shared_ptr<const std::string> file) : keys_(keys), file_(std::move(file)) {}

  // An indirect object, found at `offset` in the file when it stands there (not in an object
  // stream); its stream data, if any, is taken from the file's buffer where it can be.
  PdfObject object(QPDFObjectHandle handle, std::optional<std::int64_t> offset) {
    offset_ = offset;
    return direct(std::move(handle));
  }

  PdfObject direct(QPDFObjectHandle handle, int depth = 0) {
    if (depth > 0 && handle.isIndirect()) {
      const auto ref = keys_.key(handle.getObjGen());
      return ref ? PdfObject(*ref) : PdfObject::null();
    }
    switch (handle.getTypeCode()) {
      case ::ot_boolean: return PdfObject::boolean(handle.getBoolValue());
      case ::ot_integer: return PdfObject::integer(handle.getIntValue());
      case ::ot_real: return PdfObject::real(parse_real(handle.getRealValue()));
      case ::ot_string: return PdfObject::string(handle.getStringValue());
      case ::ot_name: return PdfObject::name(name_bytes(handle.getName()));
      case ::ot_array: {
        PdfArray array;
        array.reserve(static_cast<std::size_t>(handle.getArrayNItems()));
        for (auto item : handle.aitems()) array.push_back(direct(item, depth + 1));
        return array;
      }
      case ::ot_dictionary: return dictionary(handle, depth);
      case ::ot_stream: {
        PdfStream stream;
        stream.dict = dictionary(handle.getDict(), depth);
        const auto start = depth == 0 && offset_ ? stream_data_start(*file_, *offset_) : std::nullopt;
        stream.content = raw_stream_data(handle, stream.dict, file_, start);
        stream.dict.set("Length", PdfObject::integer(static_cast<std::int64_t>(stream.content.size())));
        // XMP metadata stays readable by tools that do not decode streams.
        if (stream.dict.type() == "Metadata") stream.allows_compression = false;
        return stream;
      }
      default: return PdfObject::null();
    }
  }

 private:
  PdfDictionary dictionary(QPDFObjectHandle handle, int depth) {
    // The entries gather on a stack shared by every dictionary being converted, so that each
    // dictionary gets one block of exactly its size instead of a growing one: of the memory a
    // loaded document holds, spare room in its dictionaries was the second largest part.
    const std::size_t first = pending_.size();
    // qpdf's keys are distinct already.
    for (auto item : handle.ditems()) {
      // A null value is the same as an absent key.
      if (item.second.isNull() && !item.second.isIndirect()) continue;
      PdfObject value = direct(item.second, depth + 1);
      pending_.push_back(DictEntry{name_bytes(item.first), std::move(value)});
    }
    PdfDictionary dict;
    dict.reserve(pending_.size() - first);
    for (std::size_t i = first; i < pending_.size(); ++i)
      dict.append(std::move(pending_[i].key), std::move(pending_[i].value));
    pending_.resize(first);
    return dict;
  }

  const ObjectKeys& keys_;
  std::shared_ptr<const std::string> file_;
  std::optional<std::int64_t> offset_;
  std::vector<DictEntry> pending_;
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

// qpdf's objects as the page-tree walk reads them, resolved as the walk goes.
struct QpdfTree {
  using Node = QPDFObjectHandle;
  using Id = QPDFObjGen;
  using Seen = std::set<QPDFObjGen>;

  QPDF& qpdf;

  std::optional<Node> root() const {
    QPDFObjectHandle catalog = qpdf.getRoot();
    if (!catalog.hasKey("/Pages")) return std::nullopt;
    return catalog.getKey("/Pages");
  }
  bool is_dictionary(Node node) const { return node.isDictionary(); }
  std::string type(Node node) const {
    QPDFObjectHandle type = node.getKey("/Type");
    return type.isName() ? name_bytes(type.getName()) : std::string();
  }
  bool has_kid_array(Node node) const { return node.getKey("/Kids").isArray(); }
  std::vector<Node> kids(Node node) const { return node.getKey("/Kids").getArrayAsVector(); }
  std::optional<Id> identity(Node node) const {
    return node.isIndirect() ? std::optional<Id>(node.getObjGen()) : std::nullopt;
  }
  std::optional<Id> kids_identity(Node node) const { return identity(node.getKey("/Kids")); }
};

}  // namespace

std::uint32_t count_pages(QPDF& qpdf) {
  using Node = QPDFObjectHandle;
  std::uint64_t pages = 0;
  walk_page_tree<std::monostate>(
      QpdfTree{qpdf}, [](const Node&, const Node*, std::size_t, std::monostate) { return std::monostate{}; },
      [&](const Node&, const Node*, std::size_t, std::monostate) { ++pages; }, [](const Node&, std::size_t) {});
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
      if (handle.isNull()) continue;
      if (encrypt && og == *encrypt) continue;
      if (handle.isStream()) {
        QPDFObjectHandle type = handle.getDict().getKey("/Type");
        // Object and cross-reference streams belong to the old file's layout, not its content.
        if (type.isName() && (type.getName() == "/ObjStm" || type.getName() == "/XRef")) continue;
      } else if (handle.isDictionary() && handle.hasKey("/Linearized")) {
        linearized = true;
        continue;
      }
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

Result<PdfDocument> convert_document(QPDF& qpdf, std::shared_ptr<const std::string> file) {
  const std::string_view file_bytes = *file;
  PdfDocument document;
  document.version = qpdf.getPDFVersion();
  document.xref_form = xref_form_of(file_bytes);
  if (auto marker = binary_marker_of(file_bytes)) document.binary_marker = std::move(*marker);

  QPDFObjectHandle trailer = qpdf.getTrailer();
  std::optional<QPDFObjGen> encrypt;
  if (trailer.hasKey("/Encrypt") && trailer.getKey("/Encrypt").isIndirect()) {
    encrypt = trailer.getKey("/Encrypt").getObjGen();
  }

  auto objects = resolved_objects(qpdf, encrypt, document.linearized);
  // A number beyond the file's length in bytes cannot belong to a file that numbers its objects
  // densely; keeping it would only make the written cross-reference section that long.
  const auto limit = static_cast<std::uint32_t>(std::min<std::uint64_t>(object_number_limit, file_bytes.size()));
  std::vector<QPDFObjGen> numbers;
  numbers.reserve(objects.size());
  for (const ResolvedObject& object : objects) numbers.push_back(object.og);
  auto keys = ObjectKeys::plan(numbers, limit);
  if (!keys) return keys.error();

  Converter converter(*keys, std::move(file));
  for (ResolvedObject& object : objects) {
    document.objects.emplace(*keys->key(object.og), converter.object(object.handle, object.offset));
  }

  // Keep what describes the document; the rest of the trailer describes the old file.
  for (const char* key : {"Root", "Info", "ID"}) {
    const std::string qkey = std::string("/") + key;
    if (!trailer.hasKey(qkey)) continue;
    document.trailer.set(key, converter.direct(trailer.getKey(qkey), 1));
  }

  if (!document.catalog()) return PdfCoreError::pdf("the file has no catalog (no /Root dictionary)");
  document.repair_page_tree();
  // Pages carry what they inherit from the page tree, so every later copy of a page is whole.
  document.push_inherited_attributes();
  return document;
}

}  // namespace pdf_core
