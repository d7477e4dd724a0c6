#include "document/carried_catalog.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

#include "document/form_defaults.hpp"
#include "document/object_graph.hpp"

namespace pdf_core {

namespace {

// The entries that make a dictionary a field rather than only its widget annotation.
constexpr std::array<std::string_view, 15> field_entries{"FT", "T", "TU",     "TM",   "Ff", "V",  "DV", "Opt",
                                                         "TI", "I", "MaxLen", "Lock", "SV", "RV", "DS"};
constexpr std::array<std::string_view, 5> form_default_entries{"DR", "DA", "Q", "NeedAppearances", "SigFlags"};
// A field tree nested deeper than this is cut there; real forms stay within a handful of levels.
constexpr std::size_t max_field_depth = 32;

const PdfArray* array_at(const PdfDocument& document, const PdfObject* value) {
  const PdfObject* resolved = document.resolve(value);
  return resolved ? resolved->as_array() : nullptr;
}

std::vector<ObjectRef> refs_in(const PdfDocument& document, const PdfObject* value) {
  std::vector<ObjectRef> refs;
  if (const PdfArray* array = array_at(document, value)) {
    for (const PdfObject& item : *array) {
      if (const auto ref = item.as_reference()) refs.push_back(*ref);
    }
  }
  return refs;
}

void append_unique(PdfArray& out, std::vector<ObjectRef>& seen, const std::vector<ObjectRef>& refs) {
  for (const ObjectRef& ref : refs) {
    if (std::find(seen.begin(), seen.end(), ref) != seen.end()) continue;
    seen.push_back(ref);
    out.emplace_back(ref);
  }
}

// ---- Layers

// Several sources' layers in one: every layer keeps the default visibility its own source gave
// it, and the layer lists follow one another in source order.
PdfDictionary merged_layers(const PdfDocument& document, const std::vector<const PdfDictionary*>& sources) {
  PdfArray layers, hidden, order, radio_groups, locked;
  std::vector<ObjectRef> listed, listed_hidden;
  PdfDictionary view;
  for (const PdfDictionary* properties : sources) {
    const std::vector<ObjectRef> own = refs_in(document, properties->get("OCGs"));
    append_unique(layers, listed, own);
    const PdfDictionary* config = document.resolve_dictionary(properties->get("D"));
    if (!config) continue;
    if (view.empty()) {
      for (const DictEntry& entry : *config) {
        static constexpr std::array<std::string_view, 6> combined{"BaseState", "ON",       "OFF",
                                                                  "Order",     "RBGroups", "Locked"};
        if (std::find(combined.begin(), combined.end(), entry.key) == combined.end())
          view.append(entry.key, entry.value);
      }
    }
    const bool all_off = config->get_name("BaseState") == "OFF";
    const std::vector<ObjectRef> on = refs_in(document, config->get("ON"));
    const std::vector<ObjectRef> off = refs_in(document, config->get("OFF"));
    std::vector<ObjectRef> own_hidden;
    for (const ObjectRef& layer : own) {
      const bool is_on = std::find(on.begin(), on.end(), layer) != on.end();
      const bool is_off = std::find(off.begin(), off.end(), layer) != off.end();
      if (all_off ? !is_on : is_off) own_hidden.push_back(layer);
    }
    append_unique(hidden, listed_hidden, own_hidden);
    if (const PdfArray* own_order = array_at(document, config->get("Order"))) {
      order.insert(order.end(), own_order->begin(), own_order->end());
    } else {
      for (const ObjectRef& layer : own) order.emplace_back(layer);
    }
    for (auto [key, out] : {std::pair{"RBGroups", &radio_groups}, std::pair{"Locked", &locked}}) {
      if (const PdfArray* items = array_at(document, config->get(key)))
        out->insert(out->end(), items->begin(), items->end());
    }
  }
  view.set("Order", std::move(order));
  if (!hidden.empty()) view.set("OFF", std::move(hidden));
  if (!radio_groups.empty()) view.set("RBGroups", std::move(radio_groups));
  if (!locked.empty()) view.set("Locked", std::move(locked));
  return PdfDictionary{{"OCGs", std::move(layers)}, {"D", std::move(view)}};
}

void carry_layers(PdfDocument& document, PdfDictionary& catalog, const std::vector<CatalogPart>& parts) {
  std::vector<const PdfObject*> values;
  for (const CatalogPart& part : parts) {
    if (part.layers) values.push_back(&*part.layers);
  }
  if (values.empty()) return;
  if (values.size() == 1) {
    catalog.set("OCProperties", *values.front());
    return;
  }
  std::vector<const PdfDictionary*> dicts;
  for (const PdfObject* value : values) {
    if (const PdfDictionary* dict = document.resolve_dictionary(value)) dicts.push_back(dict);
  }
  catalog.set("OCProperties", merged_layers(document, dicts));
}

// ---- Form

// A dictionary that may be a field or a widget: neither typed as something else nor a stream's.
bool may_be_field(const PdfObject& object) {
  const std::string_view type = object.type();
  return object.is_dictionary() && (type.empty() || type == "Annot");
}

// The field tree as far as it leads to the widgets on the kept pages.
struct KeptFields {
  std::vector<ObjectRef> tops;                       // fields without a kept parent, as met
  std::map<ObjectRef, std::vector<ObjectRef>> kids;  // kept kids of each kept field, as met
};

KeptFields kept_fields(const PdfDocument& document, const std::vector<ObjectRef>& pages) {
  KeptFields kept;
  RefSet met;
  for (const ObjectRef& page : pages) {
    const PdfDictionary* dict = document.get_dictionary(page);
    for (const ObjectRef& annotation : dict ? refs_in(document, dict->get("Annots")) : std::vector<ObjectRef>()) {
      const PdfDictionary* widget = document.get_dictionary(annotation);
      if (!widget || widget->get_name("Subtype") != "Widget" || !met.insert(annotation).second) continue;
      std::vector<ObjectRef> chain{annotation};
      for (ObjectRef node = annotation;;) {
        const auto parent = document.get(node)->as_dictionary()->get_reference("Parent");
        const PdfObject* parent_object = parent ? document.get(*parent) : nullptr;
        // A parent that leads back into the chain would make the kept tree a loop, and one that is
        // no field (a page, say) would be given the widget as a kid.
        if (!parent_object || !may_be_field(*parent_object) || chain.size() > max_field_depth ||
            std::find(chain.begin(), chain.end(), *parent) != chain.end()) {
          kept.tops.push_back(node);
          break;
        }
        kept.kids[*parent].push_back(node);
        // A parent met before has its own way up recorded already.
        if (!met.insert(*parent).second) break;
        chain.push_back(*parent);
        node = *parent;
      }
    }
  }
  return kept;
}

// One field in place of copies of one source field that pages listed twice brought in: the copy
// first met gives the field entries, and every copy stays as one of its widgets.
ObjectRef join_copies(PdfDocument& document, const std::vector<ObjectRef>& copies) {
  PdfDictionary field;
  PdfDictionary* first = document.get_dictionary(copies.front());
  for (std::string_view key : field_entries) {
    if (const PdfObject* value = first->get(key)) field.set(key, *value);
  }
  if (const PdfObject* parent = first->get("Parent")) field.set("Parent", *parent);
  PdfArray kids;
  for (const ObjectRef& copy : copies) kids.emplace_back(copy);
  field.set("Kids", std::move(kids));
  const ObjectRef joined = document.add(std::move(field));
  for (const ObjectRef& copy : copies) {
    PdfDictionary* widget = document.get_dictionary(copy);
    for (std::string_view key : field_entries) widget->remove(key);
    widget->set("Parent", joined);
  }
  return joined;
}

// Joins the named members of `nodes` that share an origin; the others stay as they are.
std::vector<ObjectRef> joined(PdfDocument& document, const std::vector<ObjectRef>& nodes, const FieldOrigin& origin) {
  using Origin = std::pair<std::size_t, ObjectRef>;
  std::vector<std::optional<Origin>> origins;
  std::map<Origin, std::vector<ObjectRef>> copies;
  for (const ObjectRef& node : nodes) {
    const PdfDictionary* dict = document.get_dictionary(node);
    origins.push_back(dict && dict->has("T") ? origin(node) : std::nullopt);
    if (origins.back()) copies[*origins.back()].push_back(node);
  }
  std::vector<ObjectRef> out;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto it = origins[i] ? copies.find(*origins[i]) : copies.end();
    if (it == copies.end() || it->second.size() == 1) {
      out.push_back(nodes[i]);
    } else if (it->second.front() == nodes[i]) {
      out.push_back(join_copies(document, it->second));
    }
  }
  return out;
}

// The kept kids in the order the field lists them, then any others as met.
PdfArray ordered_kids(const PdfDocument& document, const ObjectRef& field, const std::vector<ObjectRef>& kept) {
  PdfArray kids;
  std::vector<ObjectRef> placed;
  const PdfObject* object = document.get(field);
  for (const ObjectRef& kid : refs_in(document, object->as_dictionary()->get("Kids"))) {
    if (std::find(kept.begin(), kept.end(), kid) != kept.end()) append_unique(kids, placed, {kid});
  }
  append_unique(kids, placed, kept);
  return kids;
}

// Where each source field named in a calculation order is in the new document: the field made of
// its copies, so a widget's copy that became a kid of such a field leads there too.
std::map<std::pair<std::size_t, ObjectRef>, ObjectRef> fields_by_origin(const PdfDocument& document,
                                                                        const std::vector<ObjectRef>& tops,
                                                                        const FieldOrigin& origin) {
  std::map<std::pair<std::size_t, ObjectRef>, ObjectRef> found;
  RefSet visited;
  std::vector<std::pair<ObjectRef, std::size_t>> stack;
  for (auto top = tops.rbegin(); top != tops.rend(); ++top) stack.emplace_back(*top, 0);
  while (!stack.empty()) {
    const auto [node, depth] = stack.back();
    stack.pop_back();
    const PdfDictionary* field = document.get_dictionary(node);
    if (!field || depth > max_field_depth || !visited.insert(node).second) continue;
    if (!field->has("T")) continue;
    if (const auto from = origin(node)) found.emplace(*from, node);
    for (const ObjectRef& kid : refs_in(document, field->get("Kids"))) {
      const PdfDictionary* dict = document.get_dictionary(kid);
      if (!dict) continue;
      if (const auto from = dict->has("T") ? std::nullopt : origin(kid)) found.emplace(*from, node);
      stack.emplace_back(kid, depth + 1);
    }
  }
  return found;
}

bool carry_form(PdfDocument& document, PdfDictionary& catalog, const std::vector<ObjectRef>& pages,
                const std::vector<CatalogPart>& parts, const FieldOrigin& origin) {
  if (std::none_of(parts.begin(), parts.end(), [](const CatalogPart& part) { return part.has_form(); })) return false;
  KeptFields kept = kept_fields(document, pages);
  std::map<std::pair<std::size_t, ObjectRef>, std::vector<ObjectRef>> tops_by_origin;
  for (const ObjectRef& top : kept.tops) {
    if (const auto from = origin(top)) tops_by_origin[*from].push_back(top);
  }
  // Only what the sources' forms list is a field; other widgets stay plain annotations.
  std::vector<ObjectRef> listed;
  std::vector<std::size_t> listed_part;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    for (const ObjectRef& field : parts[p].fields) {
      const auto it = tops_by_origin.find({p, field});
      if (it == tops_by_origin.end()) continue;
      for (const ObjectRef& top : joined(document, it->second, origin)) {
        listed.push_back(top);
        listed_part.push_back(p);
      }
      tops_by_origin.erase(it);
    }
  }
  for (auto& [field, kids] : kept.kids) {
    const std::vector<ObjectRef> own = joined(document, kids, origin);
    PdfArray ordered = ordered_kids(document, field, own);
    document.get_dictionary(field)->set("Kids", std::move(ordered));
  }
  if (listed.empty()) return true;

  const auto by_origin = fields_by_origin(document, listed, origin);
  FormDefaults defaults;
  std::vector<std::optional<std::size_t>> source_of_part(parts.size());
  std::vector<std::pair<ObjectRef, std::size_t>> fields;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const std::size_t p = listed_part[i];
    if (!source_of_part[p]) {
      std::vector<ObjectRef> tops;
      for (std::size_t j = i; j < listed.size(); ++j) {
        if (listed_part[j] == p) tops.push_back(listed[j]);
      }
      PdfDictionary form = parts[p].form_defaults;
      PdfArray order;
      for (const ObjectRef& field : parts[p].calculation_order) {
        if (const auto it = by_origin.find({p, field}); it != by_origin.end()) order.emplace_back(it->second);
      }
      form.set("CO", std::move(order));
      source_of_part[p] = defaults.add_source(document, form, tops);
    }
    fields.emplace_back(listed[i], *source_of_part[p]);
  }
  PdfDictionary form = defaults.form(document, fields);
  catalog.set("AcroForm", std::move(form));
  return true;
}

// ---- Mending a source's field tree

// The object under `ref` when it may be a field or a widget.
PdfDictionary* field_node(PdfDocument& document, const ObjectRef& ref) {
  PdfObject* object = document.get(ref);
  return object && may_be_field(*object) ? object->as_dictionary() : nullptr;
}

std::optional<ObjectRef> parent_field(PdfDocument& document, const PdfDictionary& node) {
  const auto parent = node.get_reference("Parent");
  if (!parent || !field_node(document, *parent)) return std::nullopt;
  return parent;
}

// True when `ref` is `node` or one of the fields above it.
bool is_at_or_above(PdfDocument& document, const ObjectRef& ref, ObjectRef node) {
  for (std::size_t depth = 0; depth <= max_field_depth; ++depth) {
    if (node == ref) return true;
    const auto parent = parent_field(document, *document.get_dictionary(node));
    if (!parent) return false;
    node = *parent;
  }
  return true;  // a chain this long may loop; taken as leading to `ref`
}

// The fields at the top of the /Parent chains of the pages' widgets, as first met.
std::vector<ObjectRef> fields_above_widgets(PdfDocument& document, const std::vector<ObjectRef>& pages) {
  std::vector<ObjectRef> tops;
  RefSet seen;
  for (const ObjectRef& page : pages) {
    const PdfDictionary* dict = document.get_dictionary(page);
    for (const ObjectRef& annotation : dict ? refs_in(document, dict->get("Annots")) : std::vector<ObjectRef>()) {
      const PdfDictionary* widget = field_node(document, annotation);
      if (!widget || widget->get_name("Subtype") != "Widget") continue;
      ObjectRef node = annotation;
      bool named = false;
      for (std::size_t depth = 0; depth <= max_field_depth; ++depth) {
        const PdfDictionary* field = document.get_dictionary(node);
        named = named || field->has("T") || field->has("FT");
        const auto parent = parent_field(document, *field);
        if (!parent || *parent == annotation) break;
        node = *parent;
      }
      // A widget that belongs to no field is a plain annotation.
      if (named && seen.insert(node).second) tops.push_back(node);
    }
  }
  return tops;
}

}  // namespace

void mend_form_fields(PdfDocument& source, const std::vector<ObjectRef>& pages) {
  PdfDictionary* catalog = source.catalog();
  PdfDictionary* form = catalog ? source.resolve_dictionary(catalog->get("AcroForm")) : nullptr;
  if (!form) return;
  std::vector<ObjectRef> tops;
  if (array_at(source, form->get("Fields"))) {
    tops = refs_in(source, form->get("Fields"));
  } else {
    tops = fields_above_widgets(source, pages);
    PdfArray listed;
    for (const ObjectRef& top : tops) listed.emplace_back(top);
    form->set("Fields", std::move(listed));
  }
  // Down the /Kids from every listed field, each node once.
  RefSet visited;
  std::vector<std::pair<ObjectRef, std::size_t>> stack;
  for (auto top = tops.rbegin(); top != tops.rend(); ++top) stack.emplace_back(*top, 0);
  while (!stack.empty()) {
    const auto [node, depth] = stack.back();
    stack.pop_back();
    PdfDictionary* field = field_node(source, node);
    if (!field || depth > max_field_depth || !visited.insert(node).second) continue;
    const std::vector<ObjectRef> kids = refs_in(source, field->get("Kids"));
    for (auto kid = kids.rbegin(); kid != kids.rend(); ++kid) {
      PdfDictionary* dict = field_node(source, *kid);
      if (!dict) continue;
      if (!parent_field(source, *dict) && !is_at_or_above(source, *kid, node)) dict->set("Parent", node);
      stack.emplace_back(*kid, depth + 1);
    }
  }
}

CatalogPart catalog_part_of(const PdfDocument& source) {
  CatalogPart part;
  const PdfDictionary* catalog = source.catalog();
  if (!catalog) return part;
  if (const PdfObject* layers = catalog->get("OCProperties")) part.layers = *layers;
  const PdfDictionary* form = source.resolve_dictionary(catalog->get("AcroForm"));
  if (form) part.fields = refs_in(source, form->get("Fields"));
  // A form without fields gives nothing to carry; its resources would only weigh on every output.
  if (!part.has_form()) return part;
  for (std::string_view key : form_default_entries) {
    if (const PdfObject* value = form->get(key)) part.form_defaults.set(key, *value);
  }
  part.calculation_order = refs_in(source, form->get("CO"));
  return part;
}

std::vector<ObjectRef> references_of(const CatalogPart& part) {
  std::vector<ObjectRef> refs;
  if (part.layers) collect_references(*part.layers, refs);
  collect_references(PdfObject(part.form_defaults), refs);
  return refs;
}

void carry_catalog_parts(PdfDocument& document, const ObjectRef& catalog, const std::vector<ObjectRef>& pages,
                         const std::vector<CatalogPart>& parts, const FieldOrigin& origin) {
  PdfDictionary* dict = document.get_dictionary(catalog);
  if (!dict) return;
  carry_layers(document, *dict, parts);
  // The kids of the fields on other pages were copied with their fields; nothing refers to them now.
  if (carry_form(document, *document.get_dictionary(catalog), pages, parts, origin)) remove_unused_objects(document);
}

}  // namespace pdf_core
