#include "qpdf_bridge.hpp"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <charconv>
#include <cstdlib>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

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

// Collects a stream's raw bytes straight into their final string, sized from /Length, instead
// of growing a qpdf buffer and copying it once more.
class StringSink : public Pipeline {
 public:
  explicit StringSink(std::string& out) : Pipeline("raw stream data", nullptr), out_(out) {}
  void write(unsigned char const* data, size_t len) override { out_.append(reinterpret_cast<const char*>(data), len); }
  void finish() override {}

 private:
  std::string& out_;
};

std::string raw_stream_data(QPDFObjectHandle stream, const PdfDictionary& dict) {
  std::string bytes;
  const auto length = dict.get_integer("Length");
  if (length && *length > 0 && *length < (std::int64_t{1} << 30)) bytes.reserve(static_cast<std::size_t>(*length));
  StringSink sink(bytes);
  if (!stream.pipeStreamData(&sink, nullptr, 0, qpdf_dl_none, false, false)) {
    throw QPDFExc(qpdf_e_unsupported, "", "", 0, "error getting raw stream data");
  }
  return bytes;
}

class Converter {
 public:
  PdfObject direct(QPDFObjectHandle handle, int depth = 0) {
    if (depth > 0 && handle.isIndirect()) {
      const QPDFObjGen og = handle.getObjGen();
      return ObjectRef{static_cast<std::uint32_t>(og.getObj()), static_cast<std::uint16_t>(og.getGen())};
    }
    switch (handle.getTypeCode()) {
      case ::ot_boolean: return PdfObject::boolean(handle.getBoolValue());
      case ::ot_integer: return PdfObject::integer(handle.getIntValue());
      case ::ot_real: return PdfObject::real(parse_real(handle.getRealValue()));
      case ::ot_string: return PdfObject::string(handle.getStringValue());
      case ::ot_name: return PdfObject::name(handle.getName().substr(1));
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
        stream.set_data(raw_stream_data(handle, stream.dict));
        // XMP metadata stays readable by tools that do not decode streams.
        if (stream.dict.type() == "Metadata") stream.allows_compression = false;
        return stream;
      }
      default: return PdfObject::null();
    }
  }

 private:
  PdfDictionary dictionary(QPDFObjectHandle handle, int depth) {
    PdfDictionary dict;
    // qpdf's keys are distinct already.
    for (auto item : handle.ditems()) {
      // A null value is the same as an absent key.
      if (item.second.isNull() && !item.second.isIndirect()) continue;
      dict.append(item.first.substr(1), direct(item.second, depth + 1));
    }
    return dict;
  }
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

}  // namespace

bool page_tree_too_deep(QPDF& qpdf) {
  std::vector<std::pair<QPDFObjectHandle, int>> stack{{qpdf.getRoot().getKey("/Pages"), 1}};
  std::set<QPDFObjGen> seen;
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    if (depth > max_page_tree_depth) return true;
    if (!node.isDictionary() || (node.isIndirect() && !seen.insert(node.getObjGen()).second)) continue;
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (!kids.isArray()) continue;
    for (QPDFObjectHandle kid : kids.aitems()) stack.emplace_back(kid, depth + 1);
  }
  return false;
}

PdfDocument convert_document(QPDF& qpdf, std::string_view file_bytes) {
  PdfDocument document;
  document.version = qpdf.getPDFVersion();
  document.xref_form = xref_form_of(file_bytes);
  if (auto marker = binary_marker_of(file_bytes)) document.binary_marker = std::move(*marker);

  QPDFObjectHandle trailer = qpdf.getTrailer();
  std::optional<QPDFObjGen> encrypt;
  if (trailer.hasKey("/Encrypt") && trailer.getKey("/Encrypt").isIndirect()) {
    encrypt = trailer.getKey("/Encrypt").getObjGen();
  }

  Converter converter;
  // The cross-reference table lists every object; walking it avoids qpdf's own whole-file pass
  // over dangling references, which costs more than the conversion itself.
  for (const auto& [og, entry] : qpdf.getXRefTable()) {
    QPDFObjectHandle handle = qpdf.getObject(og);
    if (handle.isNull()) continue;
    if (encrypt && og == *encrypt) continue;
    if (handle.isStream()) {
      QPDFObjectHandle dict = handle.getDict();
      QPDFObjectHandle type = dict.getKey("/Type");
      // Object and cross-reference streams belong to the old file's layout, not its content.
      if (type.isName() && (type.getName() == "/ObjStm" || type.getName() == "/XRef")) continue;
    } else if (handle.isDictionary() && handle.hasKey("/Linearized")) {
      document.linearized = true;
      continue;
    }
    const ObjectRef ref{static_cast<std::uint32_t>(og.getObj()), static_cast<std::uint16_t>(og.getGen())};
    document.objects.emplace(ref, converter.direct(handle));
  }
  document.update_max_object_number();

  // Keep what describes the document; the rest of the trailer describes the old file.
  for (const char* key : {"Root", "Info", "ID"}) {
    const std::string qkey = std::string("/") + key;
    if (!trailer.hasKey(qkey)) continue;
    document.trailer.set(key, converter.direct(trailer.getKey(qkey), 1));
  }
  // Pages carry what they inherit from the page tree, so every later copy of a page is whole.
  document.push_inherited_attributes();
  return document;
}

}  // namespace pdf_core
