/*
 * Treats the document as a graph whose edges are the references inside its objects, and either
 * walks those edges or rewrites them. The walks keep a worklist and a set of keys already met, so
 * loops of references end. The edits share one recursive helper that asks a callback for each
 * reference's new key. Both renumberings first build the complete map from old to new keys, then
 * move the objects into a fresh map and rewrite references through it, the trailer's included.
 */
#include "document/object_graph.hpp"

#include <algorithm>

namespace pdf_core {

std::vector<ObjectRef> collect_object_ids(const PdfDocument& document) {
  std::vector<ObjectRef> ids;
  ids.reserve(document.objects.size());
  for (const auto& [ref, object] : document.objects) ids.push_back(ref);
  return ids;
}

RefSet reachable_from(const PdfDocument& document, const std::vector<ObjectRef>& roots, bool follow_page_parents) {
  RefSet reached;
  std::vector<ObjectRef> worklist;
  for (const ObjectRef& root : roots) {
    // Keys are marked when pushed, not when popped, so a duplicate root or a loop queues an object
    // once.
    if (reached.insert(root).second) worklist.push_back(root);
  }
  std::vector<ObjectRef> found;
  while (!worklist.empty()) {
    const ObjectRef ref = worklist.back();
    worklist.pop_back();
    const PdfObject* object = document.get(ref);
    // The key of a missing object stays in the result but leads nowhere.
    if (!object) continue;
    found.clear();
    const PdfDictionary* dict = follow_page_parents ? nullptr : object->as_dictionary();
    if (dict && dict->type() == "Page") {
      for (const DictEntry& entry : *dict) {
        // A page's Parent would lead up to the tree and from there to its sibling pages.
        if (entry.key != "Parent") collect_references(entry.value, found);
      }
    } else {
      collect_references(*object, found);
    }
    for (const ObjectRef& next : found) {
      if (reached.insert(next).second) worklist.push_back(next);
    }
  }
  return reached;
}

std::uint32_t remove_unused_objects(PdfDocument& document) {
  RefSet protected_keys;
  for (const char* key : {"Root", "Pages", "Info", "Encrypt"}) {
    if (auto ref = document.trailer.get_reference(key)) protected_keys.insert(*ref);
  }
  // Every trailer value is a root, direct or not: a catalog written straight into the trailer
  // holds the references to the pages, and an indirect Title of Info must not be lost either.
  std::vector<ObjectRef> roots;
  for (const DictEntry& entry : document.trailer) collect_references(entry.value, roots);
  const RefSet reached = reachable_from(document, roots, true);
  std::uint32_t deleted = 0;
  // The keys are a copy, so erasing does not disturb the loop.
  for (const ObjectRef& ref : collect_object_ids(document)) {
    if (reached.count(ref) || protected_keys.count(ref)) continue;
    document.objects.erase(ref);
    ++deleted;
  }
  return deleted;
}

namespace {

// Replaces each reference by the key `replace` gives for it, or by null when it gives none.
template <class Replace>
void replace_references(PdfObject& object, Replace&& replace) {
  if (const auto ref = object.as_reference()) {
    // The new key is not looked up again: with 3 mapped to 2 and 2 to 1, a reference to 3 becomes
    // 2, not 1.
    const std::optional<ObjectRef> replaced = replace(*ref);
    object = replaced ? PdfObject(*replaced) : PdfObject::null();
  } else if (PdfArray* array = object.as_array()) {
    for (PdfObject& item : *array) replace_references(item, replace);
  } else if (PdfDictionary* dict = object.dictionary_of()) {
    for (DictEntry& entry : *dict) replace_references(entry.value, replace);
  }
}

}  // namespace

void null_references_to(PdfObject& object, const std::vector<ObjectRef>& missing) {
  replace_references(object, [&](const ObjectRef& ref) -> std::optional<ObjectRef> {
    // In an unsorted list the search could miss a key, and its references would stay.
    if (std::binary_search(missing.begin(), missing.end(), ref)) return std::nullopt;
    return ref;
  });
}

void null_references_if(PdfObject& object, const std::function<bool(const ObjectRef&)>& missing) {
  replace_references(object, [&](const ObjectRef& ref) -> std::optional<ObjectRef> {
    if (missing(ref)) return std::nullopt;
    return ref;
  });
}

void rewrite_references(PdfObject& object, const RefMap& map, const std::vector<ObjectRef>& present, RefSet& seen) {
  replace_references(object, [&](const ObjectRef& ref) -> std::optional<ObjectRef> {
    const auto it = map.find(ref);
    // The map lists only objects whose number changes, so an unmapped key is either unchanged or
    // missing. With objects 1 and 3, the map holds 3 to 2: a reference to 1 stays, and one to 2
    // becomes null instead of naming the former 3.
    if (it == map.end() && !std::binary_search(present.begin(), present.end(), ref)) return std::nullopt;
    const ObjectRef kept = it == map.end() ? ref : it->second;
    // The new key is recorded, because the caller looks objects up after they have moved.
    seen.insert(kept);
    return kept;
  });
}

void renumber_objects(PdfDocument& document) {
  const std::vector<ObjectRef> keys = collect_object_ids(document);
  bool consecutive = true;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Two generations of one number also fail here: the second sits at a position its number does
    // not match.
    if (keys[i].number != i + 1) {
      consecutive = false;
      break;
    }
  }
  if (consecutive) return;

  RefMap map;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto position = static_cast<std::uint32_t>(i + 1);
    if (keys[i].number != position) map.emplace(keys[i], ObjectRef{position, keys[i].generation});
  }
  // The objects move into a map of their own under their new keys, which starts the count of
  // numbers handed out afresh.
  ObjectMap renumbered;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    auto node = document.objects.extract(keys[i]);
    node.key() = ObjectRef{static_cast<std::uint32_t>(i + 1), keys[i].generation};
    renumbered.insert(renumbered.end(), std::move(node));
  }
  document.objects = std::move(renumbered);

  RefSet from_trailer;
  for (DictEntry& entry : document.trailer) rewrite_references(entry.value, map, keys, from_trailer);
  std::vector<ObjectRef> worklist(from_trailer.begin(), from_trailer.end());
  RefSet visited;
  while (!worklist.empty()) {
    const ObjectRef ref = worklist.back();
    worklist.pop_back();
    // Each object must be rewritten once only: a second pass would take new keys for old ones and
    // map them again.
    if (!visited.insert(ref).second) continue;
    PdfObject* object = document.get(ref);
    if (!object) continue;
    RefSet inner;
    rewrite_references(*object, map, keys, inner);
    for (const ObjectRef& next : inner) {
      if (!visited.count(next)) worklist.push_back(next);
    }
  }
}

void remap_or_null(PdfObject& object, const RefMap& map) {
  replace_references(object, [&](const ObjectRef& ref) -> std::optional<ObjectRef> {
    const auto it = map.find(ref);
    // Unlike in `rewrite_references`, an unmapped key means null, so the map must also list
    // objects that keep their key.
    return it == map.end() ? std::nullopt : std::optional<ObjectRef>(it->second);
  });
}

void replace_references_or_null(PdfObject& object,
                                const std::function<std::optional<ObjectRef>(const ObjectRef&)>& replace) {
  replace_references(object, replace);
}

void renumber_pages_first(PdfDocument& document, std::uint32_t start) {
  RefMap map;
  map.reserve(document.objects.size());
  std::uint32_t next = start;
  for (const ObjectRef& page : document.page_refs()) {
    // A page listed twice keeps its first number and uses up no other.
    if (document.get(page) && map.emplace(page, ObjectRef{next, 0}).second) ++next;
  }
  for (const auto& [ref, object] : document.objects) {
    // Pages are already mapped and are skipped: with `start` 1, pages 7 and 4 and another object
    // 5, the map gives 7 to 1, 4 to 2 and 5 to 3.
    if (map.emplace(ref, ObjectRef{next, 0}).second) ++next;
  }
  ObjectMap renumbered;
  for (auto& [ref, object] : document.objects) {
    // This loop meets every object once, reachable or not, so it needs no visited set.
    remap_or_null(object, map);
    renumbered.emplace(map.at(ref), std::move(object));
  }
  document.objects = std::move(renumbered);
  for (DictEntry& entry : document.trailer) remap_or_null(entry.value, map);
  // Without objects, the next one still gets `start`.
  if (start > 0) document.objects.take_numbers_up_to(start - 1);
}

}  // namespace pdf_core
