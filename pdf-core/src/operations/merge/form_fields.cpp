#include <algorithm>
#include <array>
#include <cmath>

#include "document/text.hpp"
#include "operations/merge/form_fields.hpp"
#include "operations/merge/generated_text.hpp"
#include "operations/merge/page_contents.hpp"
#include "operations/merge/text_string.hpp"

namespace pdf_core {

namespace {

constexpr std::int64_t hidden_flag = 2;
constexpr std::int64_t no_view_flag = 32;
constexpr int max_field_depth = 32;

// The entries that belong to a field rather than to its widget annotation.
constexpr std::array<std::string_view, 16> field_keys{"FT", "T", "TU",     "TM", "Ff",   "V",  "DV", "Opt",
                                                      "TI", "I", "MaxLen", "Q",  "Lock", "SV", "RV", "DS"};

std::optional<std::vector<double>> numbers(const PdfDocument& document, const PdfObject* value, std::size_t count) {
  const PdfObject* resolved = document.resolve(value);
  const PdfArray* array = resolved ? resolved->as_array() : nullptr;
  if (!array || array->size() < count) return std::nullopt;
  std::vector<double> out;
  for (std::size_t i = 0; i < count; ++i) {
    const PdfObject* item = document.resolve((*array)[i]);
    const auto v = item ? item->as_number() : std::nullopt;
    if (!v || !std::isfinite(*v)) return std::nullopt;
    out.push_back(*v);
  }
  return out;
}

// ---- Flattening

// The widget's normal appearance for its current state, as an indirect form XObject.
std::optional<ObjectRef> normal_appearance(PdfDocument& document, const PdfDictionary& widget) {
  const PdfDictionary* appearances = document.resolve_dictionary(widget.get("AP"));
  const PdfObject* normal = appearances ? appearances->get("N") : nullptr;
  if (!normal) return std::nullopt;
  const PdfObject* resolved = document.resolve(*normal);
  if (resolved && resolved->is_dictionary()) {
    // Check boxes and radio buttons keep one appearance per state.
    const auto state = widget.get_name("AS");
    if (!state) return std::nullopt;
    normal = resolved->as_dictionary()->get(*state);
    if (!normal) return std::nullopt;
    resolved = document.resolve(*normal);
  }
  if (!resolved || !resolved->is_stream()) return std::nullopt;
  const auto ref = normal->as_reference();
  if (!ref || !document.get(*ref)->is_stream()) return document.add(*resolved);
  return ref;
}

// "q a 0 0 d e f cm /name Do Q": the appearance's box (through its Matrix) fitted to the widget's
// rectangle, as a viewer draws it.
std::optional<std::string> appearance_drawing(const PdfDocument& document, const PdfDictionary& widget,
                                              const PdfStream& appearance, const std::string& name) {
  const auto rect = numbers(document, widget.get("Rect"), 4);
  const auto bbox = numbers(document, appearance.dict.get("BBox"), 4);
  if (!rect || !bbox) return std::nullopt;
  std::vector<double> m{1, 0, 0, 1, 0, 0};
  if (auto matrix = numbers(document, appearance.dict.get("Matrix"), 6)) m = *matrix;
  double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
  for (double x : {(*bbox)[0], (*bbox)[2]}) {
    for (double y : {(*bbox)[1], (*bbox)[3]}) {
      const double tx = m[0] * x + m[2] * y + m[4], ty = m[1] * x + m[3] * y + m[5];
      x1 = std::min(x1, tx), y1 = std::min(y1, ty), x2 = std::max(x2, tx), y2 = std::max(y2, ty);
    }
  }
  const double rx = std::min((*rect)[0], (*rect)[2]), ry = std::min((*rect)[1], (*rect)[3]);
  const double rw = std::fabs((*rect)[2] - (*rect)[0]), rh = std::fabs((*rect)[3] - (*rect)[1]);
  if (x2 - x1 < 1e-9 || y2 - y1 < 1e-9 || rw < 1e-9 || rh < 1e-9) return std::nullopt;
  const double a = rw / (x2 - x1), d = rh / (y2 - y1);
  std::string ops = "q ";
  for (double v : {a, 0.0, 0.0, d, rx - a * x1, ry - d * y1}) {
    append_number(ops, v);
    ops += ' ';
  }
  ops += "cm /" + name + " Do Q\n";
  return ops;
}

std::string free_name(const PdfDictionary& names, std::size_t& counter) {
  for (;;) {
    std::string name = "VsFw" + std::to_string(++counter);
    if (!names.has(name)) return name;
  }
}

void flatten_page(PdfDocument& document, PdfDictionary& page, std::optional<ObjectRef>& shared_save) {
  PdfObject* annots = document.resolve(page.get("Annots"));
  PdfArray* list = annots ? annots->as_array() : nullptr;
  if (!list) return;
  PdfArray kept;
  std::vector<std::pair<ObjectRef, const PdfDictionary*>> drawn;
  for (PdfObject& item : *list) {
    const PdfDictionary* annotation = document.resolve_dictionary(&item);
    if (!annotation || annotation->get_name("Subtype") != "Widget") {
      kept.push_back(std::move(item));
      continue;
    }
    const std::int64_t flags = annotation->get_integer("F").value_or(0);
    if (flags & (hidden_flag | no_view_flag)) continue;
    if (const auto appearance = normal_appearance(document, *annotation)) drawn.emplace_back(*appearance, annotation);
  }

  std::string drawing;
  if (!drawn.empty()) {
    if (auto found = page_resource_category(document, page, "XObject")) {
      PdfDictionary* xobjects = *found;
      std::size_t counter = 0;
      for (const auto& [ref, widget] : drawn) {
        PdfStream* stream = document.get(ref)->as_stream();
        const std::string name = free_name(*xobjects, counter);
        const auto ops = appearance_drawing(document, *widget, *stream, name);
        if (!ops) continue;
        // Appearance streams are form XObjects even when they do not say so.
        if (!stream->dict.has("Subtype")) stream->dict.set("Subtype", PdfObject::name("Form"));
        xobjects->set(name, ref);
        drawing += *ops;
      }
    }
  }
  if (!drawing.empty()) {
    if (!shared_save) shared_save = add_content_stream(document, "q\n");
    surround_contents(document, page, *shared_save, add_content_stream(document, "\nQ\n" + drawing));
  }
  if (kept.empty()) {
    page.remove("Annots");
  } else {
    page.set("Annots", std::move(kept));
  }
}

// ---- Field names

std::optional<std::string> field_name(const PdfDocument& document, const PdfDictionary& field) {
  return string_or_name_text(document, field.get("T"));
}

// The field's T with "_{counter}" appended, in the encoding its T already uses.
PdfObject renamed_t(const PdfDocument& document, const PdfDictionary& field, const std::string& suffix) {
  const PdfObject* t = document.resolve(*field.get("T"));
  if (const auto bytes = t->as_string()) {
    if (!is_utf16be_text(*bytes)) return PdfObject::string(std::string(*bytes) + suffix);
    return PdfObject::string(std::string(*bytes) + utf16be_from_utf8(suffix));
  }
  return PdfObject::string(encode_text_string(utf8_lossy(*t->as_name()) + suffix));
}

void rename_field(PdfDocument& document, PdfDictionary& field, const std::string& name, FormState& state,
                  std::size_t position) {
  std::uint32_t& counter = state.rename_counters[name];
  if (counter == 0) counter = 1;
  std::string suffix;
  do {
    suffix = "_" + std::to_string(++counter);
  } while (state.names.count(name + suffix));
  field.set("T", renamed_t(document, field, suffix));
  insert_field_name(state, name + suffix, position);
}

// ---- Merging fields of one name

std::optional<std::string> field_type(const PdfDocument& document, const PdfDictionary& field) {
  const PdfDictionary* node = &field;
  for (int depth = 0; node && depth < max_field_depth; ++depth) {
    if (const auto type = node->get_name("FT")) return std::string(*type);
    node = document.resolve_dictionary(node->get("Parent"));
  }
  return std::nullopt;
}

PdfArray* kids_of(PdfDocument& document, PdfDictionary& field) {
  PdfObject* resolved = document.resolve(field.get("Kids"));
  return resolved ? resolved->as_array() : nullptr;
}

// A terminal field's kids are its widgets; a non-terminal field's kids are fields with names.
bool is_terminal(PdfDocument& document, PdfDictionary& field) {
  PdfArray* kids = kids_of(document, field);
  if (!kids) return true;
  for (PdfObject& kid : *kids) {
    const PdfDictionary* dict = document.resolve_dictionary(&kid);
    if (dict && dict->has("T")) return false;
  }
  return true;
}

// Makes the field in `slot` one that can take more widgets: a field that is its own widget gets a
// new parent field holding its field entries, which takes its place in `slot`.
ObjectRef widget_holder(PdfDocument& document, PdfObject& slot) {
  const ObjectRef ref = *slot.as_reference();
  PdfDictionary& field = *document.get_dictionary(ref);
  if (field.has("Kids")) return ref;
  PdfDictionary holder;
  for (std::string_view key : field_keys) {
    if (PdfObject* value = field.get(key)) {
      holder.set(key, *value);
      field.remove(key);
    }
  }
  if (const PdfObject* da = field.get("DA")) holder.set("DA", *da);
  if (const PdfObject* parent = field.get("Parent")) holder.set("Parent", *parent);
  holder.set("Kids", PdfArray{PdfObject(ref)});
  const ObjectRef holder_ref = document.add(std::move(holder));
  document.get_dictionary(ref)->set("Parent", holder_ref);
  slot = holder_ref;
  return holder_ref;
}

void adopt(PdfDocument& document, ObjectRef parent, ObjectRef kid) {
  if (PdfDictionary* dict = document.get_dictionary(kid)) dict->set("Parent", parent);
  PdfDictionary* holder = document.get_dictionary(parent);
  if (!holder) return;
  if (PdfArray* kids = kids_of(document, *holder)) {
    kids->emplace_back(kid);
  } else {
    holder->set("Kids", PdfArray{PdfObject(kid)});
  }
}

bool has_child_named(PdfDocument& document, PdfArray& kids, const std::string& name) {
  return std::any_of(kids.begin(), kids.end(), [&](PdfObject& kid) {
    const PdfDictionary* dict = document.resolve_dictionary(&kid);
    return dict && field_name(document, *dict) == name;
  });
}

// Joins the field `duplicate` to the field of the same name in `kept_slot`, so both sets of
// widgets belong to one field and show one value. False when the two cannot be one field.
bool merge_field(PdfDocument& document, PdfObject& kept_slot, ObjectRef duplicate, int depth) {
  const auto kept_ref = kept_slot.as_reference();
  PdfDictionary* kept = kept_ref ? document.get_dictionary(*kept_ref) : nullptr;
  PdfDictionary* dup = document.get_dictionary(duplicate);
  if (!kept || !dup || *kept_ref == duplicate || depth > max_field_depth) return false;
  if (field_type(document, *kept) != field_type(document, *dup)) return false;
  const bool kept_terminal = is_terminal(document, *kept);
  if (kept_terminal != is_terminal(document, *dup)) return false;

  if (kept_terminal) {
    const ObjectRef holder = widget_holder(document, kept_slot);
    if (PdfArray* widgets = kids_of(document, *dup)) {
      const PdfArray list = *widgets;
      for (const PdfObject& widget : list) {
        if (const auto ref = widget.as_reference()) adopt(document, holder, *ref);
      }
    } else {
      for (std::string_view key : field_keys) dup->remove(key);
      adopt(document, holder, duplicate);
    }
    return true;
  }

  const PdfArray dup_kids = *kids_of(document, *dup);
  for (const PdfObject& kid_value : dup_kids) {
    const auto kid = kid_value.as_reference();
    PdfDictionary* kid_dict = kid ? document.get_dictionary(*kid) : nullptr;
    if (!kid_dict) continue;
    const auto name = field_name(document, *kid_dict);
    bool joined = false;
    if (PdfArray* kept_kids = kids_of(document, *document.get_dictionary(*kept_slot.as_reference()))) {
      for (PdfObject& slot : *kept_kids) {
        const PdfDictionary* candidate = document.resolve_dictionary(&slot);
        if (!name || !candidate || field_name(document, *candidate) != name) continue;
        joined = merge_field(document, slot, *kid, depth + 1);
        break;
      }
      // Two children of one name that cannot be one field: the newcomer gets a name of its own.
      for (std::uint32_t counter = 2; !joined && name && has_child_named(document, *kept_kids, *name); ++counter) {
        const std::string suffix = "_" + std::to_string(counter);
        if (has_child_named(document, *kept_kids, *name + suffix)) continue;
        kid_dict->set("T", renamed_t(document, *kid_dict, suffix));
        break;
      }
    }
    if (!joined) adopt(document, *kept_slot.as_reference(), *kid);
  }
  return true;
}

// ---- Default resources and appearance

void add_default_resources(const PdfDocument& document, const PdfObject& dr_value, PdfDictionary& merged) {
  const PdfDictionary* dr = document.resolve_dictionary(&dr_value);
  if (!dr) return;
  for (const DictEntry& category : *dr) {
    const PdfObject* resolved = document.resolve(category.value);
    const PdfDictionary* entries = resolved ? resolved->as_dictionary() : nullptr;
    PdfObject* target = merged.get(category.key);
    if (!entries || (target && !target->is_dictionary())) {
      if (!target && resolved) merged.set(category.key, *resolved);
      continue;
    }
    if (!target) {
      merged.set(category.key, PdfDictionary{});
      target = merged.get(category.key);
    }
    for (const DictEntry& entry : *entries) {
      if (!target->as_dictionary()->has(entry.key)) target->as_dictionary()->set(entry.key, entry.value);
    }
  }
}

// The AcroForm entry of an input's catalog, which is a dictionary or a reference to one; anything
// else fails the input, with a text that says what was found.
Result<const PdfDictionary*> acroform_dictionary(const PdfDocument& document, const PdfObject& value) {
  if (const PdfDictionary* dict = value.as_dictionary()) return dict;
  const auto ref = value.as_reference();
  if (!ref) return PdfCoreError::other("expected dictionary object");
  if (!document.get(*ref)) return PdfCoreError::pdf("object " + to_string(*ref) + " not found");
  if (const PdfDictionary* dict = document.get_dictionary(*ref)) return dict;
  return PdfCoreError::pdf("object " + to_string(*ref) + " is not a dictionary");
}

}  // namespace

bool insert_field_name(FormState& state, const std::string& name, std::size_t position) {
  return state.names.emplace(name, position).second;
}

VoidResult flatten_input(PdfDocument& input) {
  return guarded([&]() -> VoidResult {
    std::optional<ObjectRef> shared_save;
    for (const ObjectRef& ref : input.page_refs()) {
      if (PdfDictionary* page = input.get_dictionary(ref)) flatten_page(input, *page, shared_save);
    }
    if (PdfDictionary* catalog = input.catalog()) catalog->remove("AcroForm");
    return {};
  });
}

VoidResult collect_fields(PdfDocument& document, const PdfDictionary& input_catalog, AcroFormPolicy policy,
                          FormState& state) {
  return guarded([&]() -> VoidResult {
    const PdfObject* acroform_value = input_catalog.get("AcroForm");
    if (!acroform_value || acroform_value->is_null()) return {};
    auto found = acroform_dictionary(document, *acroform_value);
    if (!found) return found.error();
    const PdfDictionary* acroform = *found;

    if (const PdfObject* dr = acroform->get("DR")) add_default_resources(document, *dr, state.default_resources);
    std::optional<PdfObject> own_appearance;
    if (const PdfObject* da = acroform->get("DA")) {
      const PdfObject* resolved = document.resolve(*da);
      if (resolved && resolved->is_string()) {
        if (!state.default_appearance) state.default_appearance = *resolved;
        if (*state.default_appearance != *resolved) own_appearance = *resolved;
      }
    }

    const PdfObject* fields = document.resolve(acroform->get("Fields"));
    if (!fields || !fields->is_array()) return {};
    const PdfArray list = *fields->as_array();
    for (const PdfObject& item : list) {
      ObjectRef ref;
      if (const auto r = item.as_reference()) {
        ref = *r;
      } else if (item.is_dictionary()) {
        ref = document.add(item);
      } else {
        continue;
      }
      PdfDictionary* field = document.get_dictionary(ref);
      if (!field || !state.listed.insert(ref).second) continue;
      if (own_appearance && !field->has("DA")) field->set("DA", *own_appearance);

      const std::size_t position = state.fields.size();
      const auto name = field_name(document, *field);
      if (!name || insert_field_name(state, *name, position)) {
        state.fields.emplace_back(ref);
        continue;
      }
      if (policy == AcroFormPolicy::MergeFields &&
          merge_field(document, state.fields[state.names.at(*name)], ref, 0)) {
        continue;
      }
      rename_field(document, *field, *name, state, position);
      state.fields.emplace_back(ref);
    }
    return {};
  });
}

void finish_acroform(PdfDocument& document, PdfDictionary& catalog, AcroFormPolicy policy, FormState& state,
                     const ProgressSender& sender) {
  if (policy == AcroFormPolicy::Flatten || policy == AcroFormPolicy::DiscardForms) {
    catalog.remove("AcroForm");
    return;
  }
  send_status_text(sender, "Merging AcroForm fields…");
  if (state.fields.empty()) return;
  PdfDictionary acroform{{"Fields", PdfArray(std::make_move_iterator(state.fields.begin()),
                                             std::make_move_iterator(state.fields.end()))},
                         {"NeedAppearances", PdfObject::boolean(true)}};
  if (!state.default_resources.empty()) acroform.set("DR", std::move(state.default_resources));
  if (state.default_appearance) acroform.set("DA", std::move(*state.default_appearance));
  catalog.set("AcroForm", document.add(std::move(acroform)));
}

}  // namespace pdf_core
