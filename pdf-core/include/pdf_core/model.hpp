#pragma once
// The core's own PDF document model: plain values the operations copy, renumber and rewrite.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace pdf_core {

// The highest object number the format lets a writer rely on every reader to handle.
inline constexpr std::uint32_t object_number_limit = 8'388'607;

struct ObjectRef {
  std::uint32_t number = 0;
  std::uint16_t generation = 0;
  auto operator<=>(const ObjectRef&) const = default;
};

struct ObjectRefHash {
  std::size_t operator()(const ObjectRef& ref) const noexcept {
    return std::hash<std::uint64_t>{}((std::uint64_t{ref.number} << 16) | ref.generation);
  }
};

// Object keys mapped to other keys (a renumbering), and a set of keys.
using RefMap = std::unordered_map<ObjectRef, ObjectRef, ObjectRefHash>;
using RefSet = std::unordered_set<ObjectRef, ObjectRefHash>;

// "(number, generation)"
std::string to_string(const ObjectRef& ref);

class PdfObject;
struct DictEntry;

struct PdfName {
  std::string value;  // without the leading "/", #xx escapes decoded
  bool operator==(const PdfName&) const = default;
};

struct PdfString {
  std::string bytes;
  bool operator==(const PdfString&) const = default;
};

using PdfArray = std::vector<PdfObject>;

// A dictionary keeps its entries in insertion order.
class PdfDictionary {
 public:
  PdfDictionary();
  PdfDictionary(std::initializer_list<DictEntry> entries);
  PdfDictionary(const PdfDictionary&);
  PdfDictionary(PdfDictionary&&) noexcept;
  PdfDictionary& operator=(const PdfDictionary&);
  PdfDictionary& operator=(PdfDictionary&&) noexcept;
  ~PdfDictionary();

  const PdfObject* get(std::string_view key) const;
  PdfObject* get(std::string_view key);
  bool has(std::string_view key) const { return get(key) != nullptr; }
  // Replaces the value in place when the key is present, else appends the entry.
  void set(std::string_view key, PdfObject value);
  bool remove(std::string_view key);
  // Appends an entry whose key the caller knows to be absent.
  void append(std::string key, PdfObject value);
  void reserve(std::size_t entries);

  // Typed lookups; nothing when the key is absent or holds another type.
  std::optional<std::string_view> get_name(std::string_view key) const;
  std::optional<std::int64_t> get_integer(std::string_view key) const;
  std::optional<ObjectRef> get_reference(std::string_view key) const;
  // The /Type name, empty when absent.
  std::string_view type() const;

  std::size_t size() const;
  bool empty() const;
  std::vector<DictEntry>::iterator begin();
  std::vector<DictEntry>::iterator end();
  std::vector<DictEntry>::const_iterator begin() const;
  std::vector<DictEntry>::const_iterator end() const;

  bool operator==(const PdfDictionary& other) const;

 private:
  std::vector<DictEntry> entries_;
};

// Stream content bytes, shared between copies of a stream until one of them replaces them. The
// bytes are a buffer of their own or a part of one that others share, such as the bytes of the
// file the stream was read from.
class StreamBytes {
 public:
  StreamBytes() = default;
  explicit StreamBytes(std::string bytes);
  // `size` bytes of `buffer` from `offset` on; the buffer lives as long as any stream holds a part.
  StreamBytes(std::shared_ptr<const std::string> buffer, std::size_t offset, std::size_t size);
  // The bytes of `view`, which `owner` keeps alive (memory mapped for a large stream, say).
  StreamBytes(std::shared_ptr<const void> owner, std::string_view view);
  std::string_view view() const { return data_ ? data_->view : std::string_view(); }
  std::size_t size() const { return view().size(); }
  bool operator==(const StreamBytes& other) const { return view() == other.view(); }

 private:
  struct Slice {
    std::string own;
    std::shared_ptr<const void> shared;
    std::string_view view;
  };
  std::shared_ptr<const Slice> data_;
};

struct PdfStream {
  PdfDictionary dict;
  StreamBytes content;
  bool allows_compression = true;

  std::string_view data() const { return content.view(); }
  // Replaces the bytes and keeps /Length in step with them.
  void set_data(std::string bytes);
  void set_data(StreamBytes bytes);
  bool operator==(const PdfStream&) const = default;
};

class PdfObject {
 public:
  using Value = std::variant<std::monostate, bool, std::int64_t, double, PdfName, PdfString, PdfArray, PdfDictionary,
                             PdfStream, ObjectRef>;

  PdfObject() = default;
  PdfObject(PdfName v) : value_(std::move(v)) {}
  PdfObject(PdfString v) : value_(std::move(v)) {}
  PdfObject(PdfArray v) : value_(std::move(v)) {}
  PdfObject(PdfDictionary v) : value_(std::move(v)) {}
  PdfObject(PdfStream v) : value_(std::move(v)) {}
  PdfObject(ObjectRef v) : value_(v) {}

  static PdfObject null() { return {}; }
  static PdfObject boolean(bool v) { return PdfObject(Value(v)); }
  static PdfObject integer(std::int64_t v) { return PdfObject(Value(v)); }
  static PdfObject real(double v) { return PdfObject(Value(v)); }
  static PdfObject name(std::string v) { return PdfName{std::move(v)}; }
  static PdfObject string(std::string bytes) { return PdfString{std::move(bytes)}; }

  bool is_null() const { return holds<std::monostate>(); }
  bool is_bool() const { return holds<bool>(); }
  bool is_integer() const { return holds<std::int64_t>(); }
  bool is_real() const { return holds<double>(); }
  bool is_number() const { return is_integer() || is_real(); }
  bool is_name() const { return holds<PdfName>(); }
  bool is_name(std::string_view v) const { return is_name() && std::get<PdfName>(value_).value == v; }
  bool is_string() const { return holds<PdfString>(); }
  bool is_array() const { return holds<PdfArray>(); }
  bool is_dictionary() const { return holds<PdfDictionary>(); }
  bool is_stream() const { return holds<PdfStream>(); }
  bool is_reference() const { return holds<ObjectRef>(); }

  std::optional<bool> as_bool() const;
  std::optional<std::int64_t> as_integer() const;
  // Integers and reals alike.
  std::optional<double> as_number() const;
  std::optional<std::string_view> as_name() const;
  // The bytes of a string.
  std::optional<std::string_view> as_string() const;
  std::optional<ObjectRef> as_reference() const;

  PdfArray* as_array() { return std::get_if<PdfArray>(&value_); }
  const PdfArray* as_array() const { return std::get_if<PdfArray>(&value_); }
  PdfDictionary* as_dictionary() { return std::get_if<PdfDictionary>(&value_); }
  const PdfDictionary* as_dictionary() const { return std::get_if<PdfDictionary>(&value_); }
  PdfStream* as_stream() { return std::get_if<PdfStream>(&value_); }
  const PdfStream* as_stream() const { return std::get_if<PdfStream>(&value_); }

  // The dictionary of a dictionary, or of a stream.
  PdfDictionary* dictionary_of();
  const PdfDictionary* dictionary_of() const;
  // The /Type name of a dictionary or a stream's dictionary; empty otherwise.
  std::string_view type() const;

  Value& value() { return value_; }
  const Value& value() const { return value_; }

  bool operator==(const PdfObject&) const = default;

 private:
  explicit PdfObject(Value v) : value_(std::move(v)) {}
  template <class T>
  bool holds() const {
    return std::holds_alternative<T>(value_);
  }
  Value value_;
};

struct DictEntry {
  std::string key;
  PdfObject value;
  bool operator==(const DictEntry&) const = default;
};

// How a document's cross-reference section was (or will be) written.
enum class XrefForm : std::uint8_t { Table, Stream };

// A document's objects by key, ascending (number, generation), and the highest object number
// handed out, from which the writer derives the trailer's Size. That number never falls below
// the highest key: whatever stores an object raises it when needed, so no caller has to. Removing
// an object leaves it, so a number is not handed out twice; only a renumbering, which makes a new
// map, starts the count afresh.
class ObjectMap {
 public:
  using Map = std::map<ObjectRef, PdfObject>;
  using value_type = Map::value_type;
  using iterator = Map::iterator;
  using const_iterator = Map::const_iterator;
  using node_type = Map::node_type;

  iterator begin() { return objects_.begin(); }
  iterator end() { return objects_.end(); }
  const_iterator begin() const { return objects_.begin(); }
  const_iterator end() const { return objects_.end(); }
  std::size_t size() const { return objects_.size(); }
  bool empty() const { return objects_.empty(); }
  std::size_t count(const ObjectRef& ref) const { return objects_.count(ref); }
  iterator find(const ObjectRef& ref) { return objects_.find(ref); }
  const_iterator find(const ObjectRef& ref) const { return objects_.find(ref); }
  const PdfObject& at(const ObjectRef& ref) const { return objects_.at(ref); }

  // Stores the object unless the key is taken.
  std::pair<iterator, bool> emplace(const ObjectRef& ref, PdfObject object) {
    raise(ref.number);
    return objects_.emplace(ref, std::move(object));
  }
  // Stores the object under the key, replacing what was there. With a hint (the position after
  // the key), keys stored in ascending order cost no search.
  iterator insert_or_assign(const ObjectRef& ref, PdfObject object) {
    raise(ref.number);
    return objects_.insert_or_assign(ref, std::move(object)).first;
  }
  iterator insert_or_assign(const_iterator hint, const ObjectRef& ref, PdfObject object) {
    raise(ref.number);
    return objects_.insert_or_assign(hint, ref, std::move(object));
  }
  // Moves an object between maps, under the key its node holds, without copying it.
  node_type extract(const ObjectRef& ref) { return objects_.extract(ref); }
  iterator insert(const_iterator hint, node_type node) {
    if (node) raise(node.key().number);
    return objects_.insert(hint, std::move(node));
  }
  std::size_t erase(const ObjectRef& ref) { return objects_.erase(ref); }

  // The highest object number handed out.
  std::uint32_t max_number() const { return max_number_; }
  // Counts every number up to `number` as handed out, so that new objects are numbered above it.
  void take_numbers_up_to(std::uint32_t number) { raise(number); }

  bool operator==(const ObjectMap&) const = default;

 private:
  void raise(std::uint32_t number) {
    if (number > max_number_) max_number_ = number;
  }

  Map objects_;
  std::uint32_t max_number_ = 0;
};

class PdfDocument {
 public:
  using ObjectMap = pdf_core::ObjectMap;

  std::string version = "1.5";  // the header version text
  PdfDictionary trailer;
  ObjectMap objects;
  // The bytes after "%" on the header's second line (each 128 or above).
  std::string binary_marker = "\xBB\xAD\xC0\xDE";
  XrefForm xref_form = XrefForm::Stream;
  // Read from a linearized file (its linearization dictionary is not kept).
  bool linearized = false;

  PdfObject* get(const ObjectRef& ref);
  const PdfObject* get(const ObjectRef& ref) const;
  // Follows a chain of references to the object it ends at; a direct object is its own target.
  // Missing targets (and reference cycles) give nothing.
  const PdfObject* resolve(const PdfObject& object) const;
  PdfObject* resolve(PdfObject& object);
  // The same for a value that may be absent, such as a dictionary entry: nothing for none.
  const PdfObject* resolve(const PdfObject* object) const { return object ? resolve(*object) : nullptr; }
  PdfObject* resolve(PdfObject* object) { return object ? resolve(*object) : nullptr; }
  // The dictionary a value that may be absent is or leads to; nothing when it leads to no
  // dictionary (a stream's does not count).
  const PdfDictionary* resolve_dictionary(const PdfObject* object) const;
  PdfDictionary* resolve_dictionary(PdfObject* object);
  // The dictionary stored under a key; nothing when the key holds no dictionary.
  const PdfDictionary* get_dictionary(const ObjectRef& ref) const;
  PdfDictionary* get_dictionary(const ObjectRef& ref);
  // Stores an object under the next free number.
  ObjectRef add(PdfObject object);
  // Stores an object under a key, replacing what was there.
  void set(const ObjectRef& ref, PdfObject object);

  // The catalog: the trailer's Root, resolved; nothing when missing or not a dictionary.
  std::optional<ObjectRef> catalog_ref() const;
  PdfDictionary* catalog();
  const PdfDictionary* catalog() const;

  // The page objects in page-tree order (page numbers are positions + 1); a page listed twice is
  // there twice. The walk is iterative and enters each inner node once, so cyclic trees terminate; kids
  // that are no node are passed over, and a catalog whose /Pages is neither an inner node nor a page
  // has no page (see page_tree_walk.hpp for the whole rule).
  std::vector<ObjectRef> page_refs() const;
  // Makes the page tree one that every reader walks alike, as a loaded file may not have it: the
  // catalog and every node and page become objects of their own (not direct dictionaries), a page
  // listed again gets a shallow copy of its own for that listing, a catalog that names a page names
  // the tree that page stands for (its own one-page tree when it has none), kids that lead back into the tree
  // or to no node leave their /Kids, every node names its parent and counts its pages, nodes are
  // typed /Pages and hold /Kids, pages are typed /Page and hold none. The pages keep their order
  // and number.
  void repair_page_tree();
  // Puts MediaBox, CropBox, Resources and Rotate that pages inherit from their page tree onto each
  // page that lacks them, so a page copied alone is still whole.
  void push_inherited_attributes();
  std::uint32_t page_count() const { return static_cast<std::uint32_t>(page_refs().size()); }
};

// Every reference inside an object, in encounter order (arrays in order, dictionaries in entry
// order, a stream's dictionary; content bytes are never scanned).
void collect_references(const PdfObject& object, std::vector<ObjectRef>& out);

// Calls `visit` with every reference value inside an object, in the order of
// `collect_references`; the visitor may change the reference in place.
template <class Visit>
void for_each_reference(PdfObject& object, Visit&& visit) {
  if (auto* ref = std::get_if<ObjectRef>(&object.value())) {
    visit(*ref);
  } else if (auto* array = object.as_array()) {
    for (PdfObject& item : *array) for_each_reference(item, visit);
  } else if (auto* dict = object.dictionary_of()) {
    for (DictEntry& entry : *dict) for_each_reference(entry.value, visit);
  }
}

}  // namespace pdf_core
