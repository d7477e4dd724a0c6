#include "document/destinations.hpp"

#include <algorithm>
#include <tuple>

namespace pdf_core {

const PdfDictionary* dictionary_or_stream_at(const PdfDocument& document, const PdfObject* value) {
  const PdfObject* resolved = document.resolve(value);
  return resolved ? resolved->dictionary_of() : nullptr;
}

NamedDestinations::NamedDestinations(const PdfDocument& document) {
  const PdfDictionary* catalog = document.catalog();
  if (!catalog) return;
  if (const PdfDictionary* dests = dictionary_or_stream_at(document, catalog->get("Dests"))) {
    for (const DictEntry& entry : *dests) {
      destinations_.emplace(entry.key, &entry.value);
      definitions_.push_back({&entry.value, dests, entry.key, nullptr, 0});
    }
  }
  const PdfDictionary* names = dictionary_or_stream_at(document, catalog->get("Names"));
  if (names) load_tree(document, names->get("Dests"));
}

const PdfObject* NamedDestinations::find(std::string_view name) const {
  const auto it = destinations_.find(name);
  return it == destinations_.end() ? nullptr : it->second;
}

void NamedDestinations::load_tree(const PdfDocument& document, const PdfObject* root) {
  RefSet seen;
  std::vector<const PdfObject*> stack{root};
  while (!stack.empty()) {
    const PdfObject* node_value = stack.back();
    stack.pop_back();
    if (!node_value) continue;
    if (const auto ref = node_value->as_reference(); ref && !seen.insert(*ref).second) continue;
    const PdfDictionary* node = dictionary_or_stream_at(document, node_value);
    if (!node) continue;
    if (const PdfObject* names = node->get("Names")) {
      const PdfObject* resolved = document.resolve(*names);
      const PdfArray* pairs = resolved ? resolved->as_array() : nullptr;
      for (std::size_t i = 0; pairs && i + 1 < pairs->size(); i += 2) {
        const PdfObject* key = document.resolve((*pairs)[i]);
        if (const auto bytes = key ? key->as_string() : std::nullopt) {
          destinations_.emplace(std::string(*bytes), &(*pairs)[i + 1]);
          definitions_.push_back({&(*pairs)[i + 1], nullptr, {}, pairs, i});
        }
      }
    }
    if (const PdfObject* kids = node->get("Kids")) {
      const PdfObject* resolved = document.resolve(*kids);
      if (const PdfArray* array = resolved ? resolved->as_array() : nullptr) {
        for (const PdfObject& kid : *array) stack.push_back(&kid);
      }
    }
  }
}

const PdfArray* explicit_destination(const PdfDocument& document, const PdfObject* destination,
                                     const NamedDestinations& named) {
  for (int hops = 0; destination && hops < 4; ++hops) {
    const PdfObject* resolved = document.resolve(*destination);
    if (!resolved) return nullptr;
    if (const PdfArray* array = resolved->as_array()) return array;
    if (const PdfDictionary* dict = resolved->as_dictionary()) {
      destination = dict->get("D");
    } else if (const auto name = resolved->as_name()) {
      destination = named.find(*name);
    } else if (const auto bytes = resolved->as_string()) {
      destination = named.find(*bytes);
    } else {
      return nullptr;
    }
  }
  return nullptr;
}

namespace {

// Calls `visit` with every dictionary within `root` (a stream's included), each before the
// dictionaries it holds, so nothing the visitor is still to see lies inside one it changed.
// Nothing may change until the whole walk is done.
template <class Visit>
void for_each_dictionary_in(PdfObject& root, std::vector<PdfObject*>& stack, Visit&& visit) {
  stack.push_back(&root);
  while (!stack.empty()) {
    PdfObject* value = stack.back();
    stack.pop_back();
    const auto hold = [&](PdfObject& held) {
      if (held.is_array() || held.dictionary_of()) stack.push_back(&held);
    };
    if (PdfArray* array = value->as_array()) {
      for (PdfObject& item : *array) hold(item);
    } else if (PdfDictionary* dict = value->dictionary_of()) {
      visit(*dict);
      for (DictEntry& entry : *dict) hold(entry.value);
    }
  }
}

// The same within every object of the document.
template <class Visit>
void for_each_dictionary(PdfDocument& document, Visit&& visit) {
  std::vector<PdfObject*> stack;
  for (auto& [ref, object] : document.objects) for_each_dictionary_in(object, stack, visit);
}

bool is_goto(const PdfDictionary& action) { return action.get_name("S") == "GoTo"; }

bool is_name_or_string(const PdfDocument& document, const PdfObject* value) {
  const PdfObject* resolved = document.resolve(value);
  return resolved && (resolved->as_name() || resolved->as_string());
}

class OutsideDestinations {
 public:
  OutsideDestinations(PdfDocument& document, UndefinedNames undefined)
      : document_(document), named_(document), undefined_(undefined) {
    for (const ObjectRef& page : document.page_refs()) pages_.insert(page);
  }

  bool drop() {
    // Everything is judged before anything changes, so every name still means what the file says.
    for_each_dictionary(document_, [&](PdfDictionary& dict) { judge(dict); });
    std::vector<const NamedDestinations::Definition*> undefined;
    for (const NamedDestinations::Definition& definition : named_.definitions()) {
      if (leads_outside(definition.value)) undefined.push_back(&definition);
    }
    // Entries of dictionaries met later lie inside those met earlier, if anywhere: the later go
    // first. (A trigger of an additional-actions dictionary is met with the dictionary holding it,
    // after that one's own entries before it, so it goes before them too.)
    for (auto it = removals_.rbegin(); it != removals_.rend(); ++it) it->first->remove(it->second);
    // Pairs from the last of each array backwards, so the positions of the others hold.
    std::sort(undefined.begin(), undefined.end(), [](const auto* a, const auto* b) {
      return std::tie(a->pairs, a->index) > std::tie(b->pairs, b->index);
    });
    for (const NamedDestinations::Definition* definition : undefined) {
      if (definition->dests) {
        const_cast<PdfDictionary*>(definition->dests)->remove(definition->key);
      } else {
        PdfArray& pairs = const_cast<PdfArray&>(*definition->pairs);
        const auto first = pairs.begin() + static_cast<std::ptrdiff_t>(definition->index);
        pairs.erase(first, first + 2);
      }
    }
    return !removals_.empty() || !undefined.empty();
  }

 private:
  // True when the destination is explicit, or names or holds one, whose page the document lacks;
  // or, when such names go, a name the document does not define.
  bool leads_outside(const PdfObject* destination) {
    const PdfArray* target = explicit_destination(document_, destination, named_);
    if (!target) return undefined_ == UndefinedNames::Go && is_name_or_string(document_, destination);
    if (target->empty()) return false;
    const PdfObject& page = target->front();
    if (page.is_null()) return true;
    const auto ref = page.as_reference();
    return ref && !pages_.count(*ref);
  }

  bool goto_outside(const PdfObject* value) {
    const PdfDictionary* action = dictionary_or_stream_at(document_, value);
    return action && is_goto(*action) && leads_outside(action->get("D"));
  }

  // A dictionary by its /Dest, /A, /OpenAction and the triggers of its /AA.
  void judge(PdfDictionary& dict) {
    for (DictEntry& entry : dict) {
      const bool outside = (entry.key == "Dest" && leads_outside(&entry.value)) ||
                           (entry.key == "A" && goto_outside(&entry.value)) ||
                           (entry.key == "OpenAction" &&
                            (goto_outside(&entry.value) ||
                             (!dictionary_or_stream_at(document_, &entry.value) && leads_outside(&entry.value))));
      if (outside) removals_.emplace_back(&dict, entry.key);
      if (entry.key != "AA") continue;
      PdfObject* triggers = document_.resolve(&entry.value);
      PdfDictionary* actions = triggers ? triggers->dictionary_of() : nullptr;
      for (DictEntry& trigger : actions ? *actions : empty_) {
        if (goto_outside(&trigger.value)) removals_.emplace_back(actions, trigger.key);
      }
    }
  }

  PdfDocument& document_;
  const NamedDestinations named_;
  const UndefinedNames undefined_;
  RefSet pages_;
  std::vector<std::pair<PdfDictionary*, std::string>> removals_;
  PdfDictionary empty_;
};

}  // namespace

bool drop_destinations_outside(PdfDocument& document, UndefinedNames undefined) {
  return OutsideDestinations(document, undefined).drop();
}

void make_destinations_explicit(PdfObject& object, const PdfDocument& document, const NamedDestinations& named) {
  if (named.empty()) return;
  std::vector<std::pair<PdfObject*, PdfArray>> replaced;
  const auto make_explicit = [&](PdfObject* value) {
    if (!is_name_or_string(document, value)) return;
    if (const PdfArray* target = explicit_destination(document, value, named)) replaced.emplace_back(value, *target);
  };
  std::vector<PdfObject*> stack;
  for_each_dictionary_in(object, stack, [&](PdfDictionary& dict) {
    make_explicit(dict.get("Dest"));
    if (is_goto(dict)) make_explicit(dict.get("D"));
  });
  // Each value replaced is a dictionary entry, no container of another.
  for (auto& [value, target] : replaced) *value = PdfObject(std::move(target));
}

void make_destinations_explicit(PdfDocument& document) {
  const NamedDestinations named(document);
  if (named.empty()) return;
  // The names' own values are no destination entries (/Dest, /D of a GoTo action), so none of
  // them changes while the objects are gone through one by one.
  for (auto& [ref, object] : document.objects) make_destinations_explicit(object, document, named);
}

}  // namespace pdf_core
