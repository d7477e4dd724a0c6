/*
 * Holds a PDF in memory as dictionaries that keep their entries in order, objects with typed
 * accessors, and a document that maps references to indirect objects. Accessors answer a type
 * mismatch with nullopt or null instead of throwing. Dictionary getters return the value as
 * stored, so a reference has to go through the document before its target can be read. Page walks
 * start at the trailer's Root and descend from the catalog's Pages entry.
 */
#include "pdf_core/model.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace pdf_core {

std::string to_string(const ObjectRef& ref) {
  return "(" + std::to_string(ref.number) + ", " + std::to_string(ref.generation) + ")";
}

// ---- PdfDictionary

PdfDictionary::PdfDictionary() = default;
PdfDictionary::PdfDictionary(std::initializer_list<DictEntry> entries) : entries_(entries) {}
PdfDictionary::PdfDictionary(const PdfDictionary&) = default;
PdfDictionary::PdfDictionary(PdfDictionary&&) noexcept = default;
PdfDictionary& PdfDictionary::operator=(const PdfDictionary&) = default;
PdfDictionary& PdfDictionary::operator=(PdfDictionary&&) noexcept = default;
PdfDictionary::~PdfDictionary() = default;

// A linear scan, so the earliest entry wins if a key is duplicated. The pointer leads into the
// entry vector and can go stale once entries are added or removed.
const PdfObject* PdfDictionary::get(std::string_view key) const {
  for (const DictEntry& entry : entries_) {
    if (entry.key == key) return &entry.value;
  }
  return nullptr;
}

PdfObject* PdfDictionary::get(std::string_view key) {
  for (DictEntry& entry : entries_) {
    if (entry.key == key) return &entry.value;
  }
  return nullptr;
}

// An existing key keeps its position; a new one goes to the end.
void PdfDictionary::set(std::string_view key, PdfObject value) {
  if (PdfObject* existing = get(key)) {
    *existing = std::move(value);
    return;
  }
  entries_.push_back(DictEntry{std::string(key), std::move(value)});
}

// Skips the duplicate check that set makes, so the caller must know the key is absent. A second
// copy would stay hidden behind the first until that one is removed.
void PdfDictionary::append(std::string key, PdfObject value) {
  entries_.push_back(DictEntry{std::move(key), std::move(value)});
}

void PdfDictionary::reserve(std::size_t entries) { entries_.reserve(entries); }

bool PdfDictionary::remove(std::string_view key) {
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const DictEntry& entry) { return entry.key == key; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

std::optional<std::string_view> PdfDictionary::get_name(std::string_view key) const {
  const PdfObject* value = get(key);
  return value ? value->as_name() : std::nullopt;
}

std::optional<std::int64_t> PdfDictionary::get_integer(std::string_view key) const {
  const PdfObject* value = get(key);
  return value ? value->as_integer() : std::nullopt;
}

std::optional<ObjectRef> PdfDictionary::get_reference(std::string_view key) const {
  const PdfObject* value = get(key);
  return value ? value->as_reference() : std::nullopt;
}

// Empty when Type is missing or is not a name. The view points into the stored entry and must not
// outlive it.
std::string_view PdfDictionary::type() const { return get_name("Type").value_or(std::string_view()); }

std::size_t PdfDictionary::size() const { return entries_.size(); }
bool PdfDictionary::empty() const { return entries_.empty(); }
std::vector<DictEntry>::iterator PdfDictionary::begin() { return entries_.begin(); }
std::vector<DictEntry>::iterator PdfDictionary::end() { return entries_.end(); }
std::vector<DictEntry>::const_iterator PdfDictionary::begin() const { return entries_.begin(); }
std::vector<DictEntry>::const_iterator PdfDictionary::end() const { return entries_.end(); }
// Order counts: the same entries in a different order compare unequal.
bool PdfDictionary::operator==(const PdfDictionary& other) const { return entries_ == other.entries_; }

// ---- PdfStream

void PdfStream::set_data(std::string bytes) {
  // Read before the move, which leaves bytes unspecified. Length then matches the new content;
  // assigning content directly would not update it.
  const auto length = static_cast<std::int64_t>(bytes.size());
  content = StreamBytes(std::move(bytes));
  dict.set("Length", PdfObject::integer(length));
}

// ---- PdfObject

std::optional<bool> PdfObject::as_bool() const {
  if (const auto* v = std::get_if<bool>(&value_)) return *v;
  return std::nullopt;
}

std::optional<std::int64_t> PdfObject::as_integer() const {
  if (const auto* v = std::get_if<std::int64_t>(&value_)) return *v;
  return std::nullopt;
}

// Accepts integers and reals alike, whereas as_integer refuses a real, even 2.0.
std::optional<double> PdfObject::as_number() const {
  if (const auto* v = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*v);
  if (const auto* v = std::get_if<double>(&value_)) return *v;
  return std::nullopt;
}

std::optional<std::string_view> PdfObject::as_name() const {
  if (const auto* v = std::get_if<PdfName>(&value_)) return std::string_view(v->value);
  return std::nullopt;
}

std::optional<std::string_view> PdfObject::as_string() const {
  if (const auto* v = std::get_if<PdfString>(&value_)) return std::string_view(v->bytes);
  return std::nullopt;
}

std::optional<ObjectRef> PdfObject::as_reference() const {
  if (const auto* v = std::get_if<ObjectRef>(&value_)) return *v;
  return std::nullopt;
}

// Gives a stream's dictionary as well as a plain one, so callers reading keys need not tell them
// apart.
PdfDictionary* PdfObject::dictionary_of() {
  if (auto* d = std::get_if<PdfDictionary>(&value_)) return d;
  if (auto* s = std::get_if<PdfStream>(&value_)) return &s->dict;
  return nullptr;
}

const PdfDictionary* PdfObject::dictionary_of() const {
  if (const auto* d = std::get_if<PdfDictionary>(&value_)) return d;
  if (const auto* s = std::get_if<PdfStream>(&value_)) return &s->dict;
  return nullptr;
}

std::string_view PdfObject::type() const {
  const PdfDictionary* dict = dictionary_of();
  return dict ? dict->type() : std::string_view();
}

// Appends in stored order and keeps duplicates. References are recorded but not followed, so
// cycles between indirect objects cannot cause endless recursion.
void collect_references(const PdfObject& object, std::vector<ObjectRef>& out) {
  if (const auto ref = object.as_reference()) {
    out.push_back(*ref);
  } else if (const auto* array = object.as_array()) {
    for (const PdfObject& item : *array) collect_references(item, out);
  } else if (const auto* dict = object.dictionary_of()) {
    for (const DictEntry& entry : *dict) collect_references(entry.value, out);
  }
}

// ---- PdfDocument

PdfObject* PdfDocument::get(const ObjectRef& ref) {
  const auto it = objects.find(ref);
  return it == objects.end() ? nullptr : &it->second;
}

const PdfObject* PdfDocument::get(const ObjectRef& ref) const {
  const auto it = objects.find(ref);
  return it == objects.end() ? nullptr : &it->second;
}

// A direct object comes back as is, and a dangling reference gives null. A chain of 31 references
// ending in a value still resolves; with 32 the loop runs out before the value is looked at.
const PdfObject* PdfDocument::resolve(const PdfObject& object) const {
  const PdfObject* current = &object;
  // A chain longer than this can only be a cycle.
  for (int hops = 0; hops < 32; ++hops) {
    const auto ref = current->as_reference();
    if (!ref) return current;
    current = get(*ref);
    if (!current) return nullptr;
  }
  return nullptr;
}

PdfObject* PdfDocument::resolve(PdfObject& object) {
  // Casting const away is sound because the argument and this document are both non-const here.
  return const_cast<PdfObject*>(std::as_const(*this).resolve(object));
}

ObjectRef PdfDocument::add(PdfObject object) {
  // Picks up numbers that entered objects without going through set. If the maximum is then 7, the
  // new object gets number 8, generation 0.
  update_max_object_number();
  const ObjectRef ref{++max_object_number, 0};
  objects.emplace(ref, std::move(object));
  return ref;
}

// Replaces whatever ref already names and raises the maximum, so a later add cannot reuse the
// number.
void PdfDocument::set(const ObjectRef& ref, PdfObject object) {
  objects.insert_or_assign(ref, std::move(object));
  max_object_number = std::max(max_object_number, ref.number);
}

void PdfDocument::update_max_object_number() {
  // Relies on objects being ordered by number. The maximum never drops, so removing the last
  // object does not free its number.
  if (!objects.empty()) max_object_number = std::max(max_object_number, objects.rbegin()->first.number);
}

// Stricter than catalog: Root must be a reference that leads straight to a dictionary. A Root
// stored directly, or reached through a second reference, gives nullopt here although catalog
// finds it.
std::optional<ObjectRef> PdfDocument::catalog_ref() const {
  const auto ref = trailer.get_reference("Root");
  if (!ref) return std::nullopt;
  const PdfObject* object = get(*ref);
  if (!object || !object->is_dictionary()) return std::nullopt;
  return ref;
}

PdfDictionary* PdfDocument::catalog() {
  return const_cast<PdfDictionary*>(std::as_const(*this).catalog());
}

const PdfDictionary* PdfDocument::catalog() const {
  const PdfObject* root = trailer.get("Root");
  if (!root) return nullptr;
  const PdfObject* object = resolve(*root);
  return object ? object->as_dictionary() : nullptr;
}

// Lists the pages in reading order, depth first, with an explicit stack in place of recursion.
// Missing or malformed nodes are passed over, so a damaged tree yields fewer pages, not an error.
std::vector<ObjectRef> PdfDocument::page_refs() const {
  std::vector<ObjectRef> pages;
  const PdfDictionary* root = catalog();
  if (!root) return pages;
  const auto tree = root->get_reference("Pages");
  if (!tree) return pages;

  std::unordered_set<ObjectRef, ObjectRefHash> seen;
  std::vector<ObjectRef> stack{*tree};
  while (!stack.empty()) {
    const ObjectRef ref = stack.back();
    stack.pop_back();
    // Breaks cycles, and also means that a page listed twice appears once.
    if (!seen.insert(ref).second) continue;
    const PdfObject* object = get(ref);
    const PdfDictionary* node = object ? object->as_dictionary() : nullptr;
    if (!node) continue;
    const PdfObject* kids = node->get("Kids");
    // Type decides if it is Pages or Page; failing that, the presence of Kids does. A node with
    // neither counts as a page.
    const bool is_tree_node = node->type() == "Pages" || (node->type() != "Page" && kids);
    if (!is_tree_node) {
      pages.push_back(ref);
      continue;
    }
    const PdfObject* kid_list = kids ? resolve(*kids) : nullptr;
    const PdfArray* array = kid_list ? kid_list->as_array() : nullptr;
    if (!array) continue;
    // Push in reverse so the first kid is taken first.
    for (auto it = array->rbegin(); it != array->rend(); ++it) {
      if (const auto kid = it->as_reference()) stack.push_back(*kid);
    }
  }
  return pages;
}

// Gives each page its own copy of the attributes it inherits, so it no longer depends on its
// ancestors for them. Tree nodes keep theirs, and a second run adds nothing.
void PdfDocument::push_inherited_attributes() {
  static constexpr std::array<std::string_view, 4> inheritable{"MediaBox", "CropBox", "Resources", "Rotate"};
  // Slots match inheritable by index; null means that no ancestor has set the attribute.
  struct Inherited {
    std::array<const PdfObject*, 4> values{};
  };
  PdfDictionary* root = catalog();
  if (!root) return;
  const auto tree = root->get_reference("Pages");
  if (!tree) return;

  // Values are copied onto the pages only after the walk, so the pointers into tree nodes stay valid.
  std::vector<std::pair<ObjectRef, Inherited>> pages;
  std::unordered_set<ObjectRef, ObjectRefHash> seen;
  std::vector<std::pair<ObjectRef, Inherited>> stack{{*tree, Inherited{}}};
  while (!stack.empty()) {
    auto [ref, inherited] = stack.back();
    stack.pop_back();
    if (!seen.insert(ref).second) continue;
    const PdfObject* object = get(ref);
    const PdfDictionary* node = object ? object->as_dictionary() : nullptr;
    if (!node) continue;
    const PdfObject* kids = node->get("Kids");
    // Has to agree with the test in page_refs, or a page listed there could miss its inherited
    // values.
    const bool is_tree_node = node->type() == "Pages" || (node->type() != "Page" && kids);
    if (!is_tree_node) {
      pages.emplace_back(ref, inherited);
      continue;
    }
    for (std::size_t i = 0; i < inheritable.size(); ++i) {
      // The nearest ancestor wins. If the root sets Rotate 90 and one child node 180, pages under
      // that child get 180 while its siblings keep 90, since each stack entry carries its own
      // copy.
      if (const PdfObject* value = node->get(inheritable[i])) inherited.values[i] = value;
    }
    const PdfObject* kid_list = kids ? resolve(*kids) : nullptr;
    const PdfArray* array = kid_list ? kid_list->as_array() : nullptr;
    if (!array) continue;
    for (auto it = array->rbegin(); it != array->rend(); ++it) {
      if (const auto kid = it->as_reference()) stack.emplace_back(*kid, inherited);
    }
  }
  std::vector<std::pair<ObjectRef, DictEntry>> additions;
  for (const auto& [ref, inherited] : pages) {
    // Neither lookup can give null, as the walk kept only refs that name dictionaries.
    const PdfDictionary* page = get(ref)->as_dictionary();
    for (std::size_t i = 0; i < inheritable.size(); ++i) {
      if (inherited.values[i] && !page->has(inheritable[i])) {
        additions.push_back({ref, DictEntry{std::string(inheritable[i]), *inherited.values[i]}});
      }
    }
  }
  // The has check and the seen set rule out duplicate keys, so append can do without a lookup.
  for (auto& [ref, entry] : additions) get(ref)->as_dictionary()->append(std::move(entry.key), std::move(entry.value));
}

}  // namespace pdf_core
