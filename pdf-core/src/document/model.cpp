#include "pdf_core/model.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "document/page_tree_walk.hpp"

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

void PdfDictionary::set(std::string_view key, PdfObject value) {
  if (PdfObject* existing = get(key)) {
    *existing = std::move(value);
    return;
  }
  entries_.push_back(DictEntry{std::string(key), std::move(value)});
}

void PdfDictionary::append(std::string key, PdfObject value) {
  entries_.push_back(DictEntry{std::move(key), std::move(value)});
}

void PdfDictionary::reserve(std::size_t entries) { entries_.reserve(entries); }

bool PdfDictionary::remove(std::string_view key) {
  const auto it =
      std::find_if(entries_.begin(), entries_.end(), [&](const DictEntry& entry) { return entry.key == key; });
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

std::string_view PdfDictionary::type() const { return get_name("Type").value_or(std::string_view()); }

std::size_t PdfDictionary::size() const { return entries_.size(); }
bool PdfDictionary::empty() const { return entries_.empty(); }
std::vector<DictEntry>::iterator PdfDictionary::begin() { return entries_.begin(); }
std::vector<DictEntry>::iterator PdfDictionary::end() { return entries_.end(); }
std::vector<DictEntry>::const_iterator PdfDictionary::begin() const { return entries_.begin(); }
std::vector<DictEntry>::const_iterator PdfDictionary::end() const { return entries_.end(); }
bool PdfDictionary::operator==(const PdfDictionary& other) const { return entries_ == other.entries_; }

// ---- StreamBytes

StreamBytes::StreamBytes(std::string bytes) {
  auto slice = std::make_shared<Slice>();
  slice->own = std::move(bytes);
  slice->view = slice->own;
  data_ = std::move(slice);
}

StreamBytes::StreamBytes(std::shared_ptr<const std::string> buffer, std::size_t offset, std::size_t size) {
  if (!buffer || offset > buffer->size() || size > buffer->size() - offset) return;
  auto slice = std::make_shared<Slice>();
  slice->view = std::string_view(*buffer).substr(offset, size);
  slice->shared = std::move(buffer);
  data_ = std::move(slice);
}

StreamBytes::StreamBytes(std::shared_ptr<const void> owner, std::string_view view) {
  auto slice = std::make_shared<Slice>();
  slice->view = view;
  slice->shared = std::move(owner);
  data_ = std::move(slice);
}

// ---- PdfStream

void PdfStream::set_data(std::string bytes) { set_data(StreamBytes(std::move(bytes))); }

void PdfStream::set_data(StreamBytes bytes) {
  const auto length = static_cast<std::int64_t>(bytes.size());
  content = std::move(bytes);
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
  return const_cast<PdfObject*>(std::as_const(*this).resolve(object));
}

const PdfDictionary* PdfDocument::resolve_dictionary(const PdfObject* object) const {
  const PdfObject* resolved = resolve(object);
  return resolved ? resolved->as_dictionary() : nullptr;
}

PdfDictionary* PdfDocument::resolve_dictionary(PdfObject* object) {
  PdfObject* resolved = resolve(object);
  return resolved ? resolved->as_dictionary() : nullptr;
}

const PdfDictionary* PdfDocument::get_dictionary(const ObjectRef& ref) const {
  const PdfObject* object = get(ref);
  return object ? object->as_dictionary() : nullptr;
}

PdfDictionary* PdfDocument::get_dictionary(const ObjectRef& ref) {
  PdfObject* object = get(ref);
  return object ? object->as_dictionary() : nullptr;
}

ObjectRef PdfDocument::add(PdfObject object) {
  const ObjectRef ref{objects.max_number() + 1, 0};
  objects.emplace(ref, std::move(object));
  return ref;
}

void PdfDocument::set(const ObjectRef& ref, PdfObject object) { objects.insert_or_assign(ref, std::move(object)); }

std::optional<ObjectRef> PdfDocument::catalog_ref() const {
  const auto ref = trailer.get_reference("Root");
  if (!ref) return std::nullopt;
  const PdfObject* object = get(*ref);
  if (!object || !object->is_dictionary()) return std::nullopt;
  return ref;
}

PdfDictionary* PdfDocument::catalog() { return const_cast<PdfDictionary*>(std::as_const(*this).catalog()); }

const PdfDictionary* PdfDocument::catalog() const { return resolve_dictionary(trailer.get("Root")); }

namespace {

// The model as the page-tree walk reads it. A node is a listed kid: the object it resolves to and,
// when the kid is a reference, its key.
struct ModelTree {
  struct Node {
    const PdfObject* object = nullptr;
    std::optional<ObjectRef> ref;
  };
  using Id = ObjectRef;
  using Seen = std::unordered_set<ObjectRef, ObjectRefHash>;

  explicit ModelTree(const PdfDocument& document) : document(document), catalog(document.catalog_ref()) {}

  const PdfDocument& document;
  std::optional<ObjectRef> catalog;

  Node node_of(const PdfObject& value) const {
    if (const auto ref = value.as_reference()) return Node{document.get(*ref), ref};
    return Node{&value, std::nullopt};
  }
  std::optional<Node> root() const {
    const PdfDictionary* catalog_dict = document.catalog();
    const PdfObject* pages = catalog_dict ? catalog_dict->get("Pages") : nullptr;
    if (!pages) return std::nullopt;
    return node_of(*pages);
  }
  std::optional<Node> parent(const Node& node) const {
    const PdfObject* parent = is_dictionary(node) ? dict(node).get("Parent") : nullptr;
    if (!parent) return std::nullopt;
    return node_of(*parent);
  }
  const PdfDictionary& dict(const Node& node) const { return *node.object->as_dictionary(); }
  bool is_dictionary(const Node& node) const { return node.object && node.object->is_dictionary(); }
  bool is_catalog(const Node& node) const { return (node.ref && node.ref == catalog) || type(node) == "Catalog"; }
  std::string_view type(const Node& node) const {
    const PdfObject* resolved = document.resolve(dict(node).get("Type"));
    return resolved ? resolved->as_name().value_or(std::string_view()) : std::string_view();
  }
  const PdfObject* kids_value(const Node& node) const { return document.resolve(dict(node).get("Kids")); }
  const PdfArray* kid_array(const Node& node) const {
    const PdfObject* kids = kids_value(node);
    return kids ? kids->as_array() : nullptr;
  }
  KidsEntry kids_entry(const Node& node) const {
    const PdfObject* kids = kids_value(node);
    if (!kids || kids->is_null()) return KidsEntry::Absent;
    return kids->is_array() ? KidsEntry::Array : KidsEntry::Other;
  }
  std::vector<Node> kids(const Node& node) const {
    std::vector<Node> nodes;
    if (const PdfArray* array = kid_array(node)) {
      nodes.reserve(array->size());
      for (const PdfObject& item : *array) nodes.push_back(node_of(item));
    }
    return nodes;
  }
  std::optional<ObjectRef> identity(const Node& node) const { return node.ref; }
  std::optional<ObjectRef> kids_identity(const Node& node) const {
    const PdfObject* kids = dict(node).get("Kids");
    return kids ? kids->as_reference() : std::nullopt;
  }
};

struct Nothing {};

template <class Carried, class Enter, class Page>
void walk_model_pages(const PdfDocument& document, Enter&& enter, Page&& page) {
  walk_page_tree<Carried>(ModelTree{document}, enter, page, [](const ModelTree::Node&, std::size_t) {});
}

// Moves a direct dictionary into an object of its own and leaves a reference in its place.
void make_indirect(PdfDocument& document, PdfObject& value) {
  if (!value.is_dictionary()) return;
  const ObjectRef ref = document.add(std::move(value));
  value = PdfObject(ref);
}

}  // namespace

std::vector<ObjectRef> PdfDocument::page_refs() const {
  std::vector<ObjectRef> pages;
  walk_model_pages<Nothing>(
      *this, [](const ModelTree::Node&, const ModelTree::Node*, std::size_t, Nothing) { return Nothing{}; },
      [&](const ModelTree::Node& node, const ModelTree::Node*, std::size_t, Nothing) {
        if (node.ref) pages.push_back(*node.ref);
      });
  return pages;
}

void PdfDocument::repair_page_tree() {
  if (PdfObject* root = trailer.get("Root")) make_indirect(*this, *root);
  PdfDictionary* root = catalog();
  if (!root) return;
  if (PdfObject* tree = root->get("Pages")) make_indirect(*this, *tree);
  // A catalog that names a page in place of the tree is given the tree the walk reads: the node
  // the page's parents climb to, or a node of its own over the lone page.
  if (const auto start = page_tree_start(ModelTree{*this})) {
    const PdfObject* named = root->get("Pages");
    const std::optional<ObjectRef> named_ref = named ? named->as_reference() : std::nullopt;
    if (start->lone_page) {
      root->set("Pages",
                add(PdfDictionary{{"Type", PdfObject::name("Pages")}, {"Kids", PdfArray{*start->node.ref}}}));
    } else if (!start->node.ref) {
      root->set("Pages", add(PdfObject(*start->node.object)));
    } else if (named_ref != start->node.ref) {
      root->set("Pages", *start->node.ref);
    }
  }

  // What the walk finds is changed only after it, deepest change first, so that nothing the walk
  // still holds moves and each change leaves the positions of the ones after it in place.
  enum class Change : std::uint8_t { Drop, MakeIndirect, CopyPage };
  struct Edit {
    const PdfArray* kids;
    std::size_t index;
    Change change;
  };
  std::vector<Edit> edits;
  std::unordered_set<ObjectRef, ObjectRefHash> listed;
  const ModelTree tree{*this};
  const auto edit = [&](const ModelTree::Node* parent, std::size_t index, Change change) {
    if (parent) edits.push_back({tree.kid_array(*parent), index, change});
  };
  walk_page_tree<Nothing>(
      tree,
      [&](const ModelTree::Node& node, const ModelTree::Node* parent, std::size_t index, Nothing) {
        if (!node.ref) edit(parent, index, Change::MakeIndirect);
        return Nothing{};
      },
      [&](const ModelTree::Node& node, const ModelTree::Node* parent, std::size_t index, Nothing) {
        if (!node.ref) edit(parent, index, Change::MakeIndirect);
        else if (!listed.insert(*node.ref).second) edit(parent, index, Change::CopyPage);
      },
      [&](const ModelTree::Node& parent, std::size_t index) { edit(&parent, index, Change::Drop); });
  for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
    PdfArray& kids = const_cast<PdfArray&>(*it->kids);
    PdfObject& kid = kids[it->index];
    switch (it->change) {
      case Change::Drop: kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(it->index)); break;
      case Change::MakeIndirect: make_indirect(*this, kid); break;
      case Change::CopyPage: {
        // A shallow copy: the listing gets a page object of its own that shares the first
        // listing's contents and resources.
        PdfObject copy = *get(*kid.as_reference());
        kid = PdfObject(add(std::move(copy)));
        break;
      }
    }
  }

  // Every node now names its true parent and counts the pages below it.
  struct Inner {
    ObjectRef ref;
    std::optional<std::size_t> parent;
    std::int64_t count = 0;
  };
  std::vector<Inner> inner;
  std::vector<std::pair<ObjectRef, std::size_t>> pages;
  walk_model_pages<std::optional<std::size_t>>(
      *this,
      [&](const ModelTree::Node& node, const ModelTree::Node*, std::size_t, std::optional<std::size_t> parent) {
        inner.push_back({*node.ref, parent});
        return std::optional<std::size_t>(inner.size() - 1);
      },
      [&](const ModelTree::Node& node, const ModelTree::Node*, std::size_t, std::optional<std::size_t> parent) {
        if (!parent) return;
        ++inner[*parent].count;
        pages.emplace_back(*node.ref, *parent);
      });
  // Nodes come in walk order, parents before their kids, so a backward pass sums from the leaves.
  for (std::size_t i = inner.size(); i-- > 0;) {
    if (inner[i].parent) inner[*inner[i].parent].count += inner[i].count;
  }
  // Each node also says what it is in the terms every reader agrees on: a node is typed /Pages
  // and holds a /Kids array, a page is typed /Page and holds no /Kids.
  const auto set_type = [](PdfDictionary& dict, std::string_view type) {
    if (dict.type() != type) dict.set("Type", PdfObject::name(std::string(type)));
  };
  const auto set_parent = [&](PdfDictionary& dict, const ObjectRef& parent) {
    if (dict.get_reference("Parent") != parent) dict.set("Parent", parent);
  };
  for (const Inner& node : inner) {
    PdfDictionary& dict = *get(node.ref)->as_dictionary();
    // The root names no parent, or a reader that climbs from it, as qpdf does, reads another tree.
    if (node.parent) set_parent(dict, inner[*node.parent].ref);
    else dict.remove("Parent");
    set_type(dict, "Pages");
    if (!tree.kid_array(ModelTree::Node{get(node.ref), node.ref})) dict.set("Kids", PdfArray());
    if (dict.get_integer("Count") != node.count) dict.set("Count", PdfObject::integer(node.count));
  }
  for (const auto& [page, parent] : pages) {
    PdfDictionary& dict = *get(page)->as_dictionary();
    set_parent(dict, inner[parent].ref);
    set_type(dict, "Page");
    dict.remove("Kids");
  }
}

void PdfDocument::push_inherited_attributes() {
  static constexpr std::array<std::string_view, 4> inheritable{"MediaBox", "CropBox", "Resources", "Rotate"};
  using Inherited = std::array<const PdfObject*, 4>;
  // Values are copied onto the pages only after the walk, so the pointers into tree nodes stay valid.
  std::vector<std::pair<ObjectRef, Inherited>> pages;
  walk_model_pages<Inherited>(
      *this,
      [](const ModelTree::Node& node, const ModelTree::Node*, std::size_t, Inherited inherited) {
        const PdfDictionary& dict = *node.object->as_dictionary();
        for (std::size_t i = 0; i < inheritable.size(); ++i) {
          if (const PdfObject* value = dict.get(inheritable[i])) inherited[i] = value;
        }
        return inherited;
      },
      [&](const ModelTree::Node& node, const ModelTree::Node*, std::size_t, const Inherited& inherited) {
        if (node.ref) pages.emplace_back(*node.ref, inherited);
      });
  std::vector<std::pair<ObjectRef, DictEntry>> additions;
  std::unordered_set<ObjectRef, ObjectRefHash> done;
  for (const auto& [ref, inherited] : pages) {
    // A page listed twice takes what it inherits from its first listing.
    if (!done.insert(ref).second) continue;
    const PdfDictionary* page = get(ref)->as_dictionary();
    for (std::size_t i = 0; i < inheritable.size(); ++i) {
      if (inherited[i] && !page->has(inheritable[i])) {
        additions.push_back({ref, DictEntry{std::string(inheritable[i]), *inherited[i]}});
      }
    }
  }
  for (auto& [ref, entry] : additions)
    get(ref)->as_dictionary()->append(std::move(entry.key), std::move(entry.value));
}

}  // namespace pdf_core
