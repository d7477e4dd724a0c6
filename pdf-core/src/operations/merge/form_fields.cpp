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

const PdfArray* kids_array(const PdfDocument& document, const PdfDictionary& field) {
  const PdfObject* resolved = document.resolve(field.get("Kids"));
  return resolved ? resolved->as_array() : nullptr;
}

// Joins the fields of one input to the gathered fields that hold their names. A file's field graph
// need not be a tree: a field may list itself or a field above it among its kids, list a kid twice,
// or share a kid with another field. The walk keeps the fields from the top down to where it is, on
// both sides, and takes a field met again on that path for no kid at all; and it takes every object
// of the input once, so a shared kid is not moved twice. No step keeps a pointer into an array or a
// dictionary across a change to the document: each looks the field up again by its reference.
class FieldJoin {
 public:
  FieldJoin(PdfDocument& document, std::vector<PdfObject>& fields) : document_(document), fields_(fields) {}

  // Joins `duplicate` to the gathered field of the same name in `fields[position]`, so both sets
  // of widgets belong to one field and show one value. False when the two cannot be one field.
  bool join(std::size_t position, ObjectRef duplicate) {
    const auto kept = fields_[position].as_reference();
    return kept && merge(std::nullopt, *kept, duplicate, 0);
  }

  // Whether an earlier join took the object in, as a field joined or as a kid moved.
  bool taken(ObjectRef ref) const { return taken_.count(ref) != 0; }

 private:
  // A field's kids, leaving out those on the walk's path (the field itself among them).
  struct Kids {
    std::vector<ObjectRef> refs;  // each once
    std::size_t listed = 0;       // the entries left, direct ones included
    bool named = false;           // one of them is a field with a name: the field is not terminal
  };

  bool on_path(ObjectRef ref) const { return std::find(path_.begin(), path_.end(), ref) != path_.end(); }

  Kids kids(ObjectRef field) const {
    Kids kids;
    const PdfDictionary* dict = document_.get_dictionary(field);
    const PdfArray* array = dict ? kids_array(document_, *dict) : nullptr;
    if (!array) return kids;
    RefSet seen;
    for (const PdfObject& item : *array) {
      const auto ref = item.as_reference();
      if (ref && (on_path(*ref) || !seen.insert(*ref).second)) continue;
      if (ref) kids.refs.push_back(*ref);
      ++kids.listed;
      const PdfDictionary* kid = document_.resolve_dictionary(&item);
      kids.named = kids.named || (kid && kid->has("T"));
    }
    return kids;
  }

  // Leaves out of the field's own /Kids what `kids` leaves out, so the joined field is a tree.
  void prune(ObjectRef field) {
    PdfDictionary* dict = document_.get_dictionary(field);
    const PdfArray* array = dict ? kids_array(document_, *dict) : nullptr;
    if (!array) return;
    PdfArray kept;
    RefSet seen;
    for (const PdfObject& item : *array) {
      const auto ref = item.as_reference();
      if (ref && (on_path(*ref) || !seen.insert(*ref).second)) continue;
      kept.push_back(item);
    }
    if (kept.size() != array->size()) dict->set("Kids", std::move(kept));
  }

  // Puts `to` where `from` is listed: among the kids of `parent`, or among the gathered fields.
  void relist(std::optional<ObjectRef> parent, ObjectRef from, ObjectRef to) {
    if (!parent) {
      for (PdfObject& field : fields_) {
        if (field == PdfObject(from)) field = to;
      }
      return;
    }
    PdfDictionary* dict = document_.get_dictionary(*parent);
    const PdfArray* array = dict ? kids_array(document_, *dict) : nullptr;
    if (!array) return;
    PdfArray kids = *array;
    for (PdfObject& kid : kids) {
      if (kid == PdfObject(from)) kid = to;
    }
    dict->set("Kids", std::move(kids));
  }

  // The field that can take more widgets: the field itself when its kids are its widgets; when it
  // is its own widget, a new parent field holding its field entries, listed in its place.
  ObjectRef widget_holder(std::optional<ObjectRef> parent, ObjectRef ref, bool has_widgets) {
    if (has_widgets) return ref;
    PdfDictionary& field = *document_.get_dictionary(ref);
    PdfDictionary holder;
    for (std::string_view key : field_keys) {
      if (PdfObject* value = field.get(key)) {
        holder.set(key, *value);
        field.remove(key);
      }
    }
    if (const PdfObject* da = field.get("DA")) holder.set("DA", *da);
    if (const PdfObject* parent_entry = field.get("Parent")) holder.set("Parent", *parent_entry);
    // All it listed was itself or a field above it.
    field.remove("Kids");
    holder.set("Kids", PdfArray{PdfObject(ref)});
    const ObjectRef holder_ref = document_.add(std::move(holder));
    document_.get_dictionary(ref)->set("Parent", holder_ref);
    relist(parent, ref, holder_ref);
    return holder_ref;
  }

  void adopt(ObjectRef parent, ObjectRef kid) {
    PdfDictionary* dict = document_.get_dictionary(kid);
    if (!dict || kid == parent || !document_.get_dictionary(parent)) return;
    dict->set("Parent", parent);
    PdfDictionary& holder = *document_.get_dictionary(parent);
    if (PdfObject* own = holder.get("Kids"); own && own->is_array()) {
      own->as_array()->emplace_back(kid);
      return;
    }
    // An array held in an object of its own may be another field's too: this field gets a copy.
    PdfArray kids;
    if (const PdfArray* shared = kids_array(document_, holder)) kids = *shared;
    kids.emplace_back(kid);
    holder.set("Kids", std::move(kids));
  }

  bool has_kid_named(ObjectRef field, const std::string& name) const {
    const std::vector<ObjectRef> listed = kids(field).refs;
    for (const ObjectRef& kid : listed) {
      const PdfDictionary* dict = document_.get_dictionary(kid);
      if (dict && field_name(document_, *dict) == name) return true;
    }
    return false;
  }

  // Two kids of one name that cannot be one field: the newcomer gets a name of its own.
  void rename_kid(ObjectRef parent, ObjectRef kid, const std::string& name) {
    if (!has_kid_named(parent, name)) return;
    for (std::uint32_t counter = 2;; ++counter) {
      const std::string suffix = "_" + std::to_string(counter);
      if (has_kid_named(parent, name + suffix)) continue;
      PdfDictionary& dict = *document_.get_dictionary(kid);
      dict.set("T", renamed_t(document_, dict, suffix));
      return;
    }
  }

  bool merge(std::optional<ObjectRef> parent, ObjectRef kept, ObjectRef duplicate, int depth) {
    if (kept == duplicate || depth > max_field_depth || on_path(kept) || on_path(duplicate) || taken(duplicate))
      return false;
    const PdfDictionary* kept_dict = document_.get_dictionary(kept);
    const PdfDictionary* dup_dict = document_.get_dictionary(duplicate);
    if (!kept_dict || !dup_dict || field_type(document_, *kept_dict) != field_type(document_, *dup_dict))
      return false;
    path_.push_back(kept);
    path_.push_back(duplicate);
    const bool merged = merge_kids(parent, kept, duplicate, depth);
    path_.resize(path_.size() - 2);
    return merged;
  }

  // `kept` and `duplicate` are on the path.
  bool merge_kids(std::optional<ObjectRef> parent, ObjectRef kept, ObjectRef duplicate, int depth) {
    const Kids kept_kids = kids(kept);
    const Kids dup_kids = kids(duplicate);
    if (kept_kids.named != dup_kids.named) return false;
    taken_.insert(duplicate);
    prune(kept);

    if (!kept_kids.named) {
      const ObjectRef holder = widget_holder(parent, kept, kept_kids.listed > 0);
      if (dup_kids.listed > 0) {
        for (const ObjectRef& widget : dup_kids.refs) {
          if (taken_.insert(widget).second) adopt(holder, widget);
        }
      } else {
        PdfDictionary& widget = *document_.get_dictionary(duplicate);
        for (std::string_view key : field_keys) widget.remove(key);
        widget.remove("Kids");
        adopt(holder, duplicate);
      }
      return true;
    }

    for (const ObjectRef& kid : dup_kids.refs) {
      const PdfDictionary* kid_dict = document_.get_dictionary(kid);
      if (!kid_dict || taken(kid)) continue;
      const auto name = field_name(document_, *kid_dict);
      bool joined = false;
      if (name) {
        const std::vector<ObjectRef> candidates = kids(kept).refs;
        for (const ObjectRef& candidate : candidates) {
          const PdfDictionary* dict = document_.get_dictionary(candidate);
          if (!dict || field_name(document_, *dict) != name) continue;
          joined = merge(kept, candidate, kid, depth + 1);
          break;
        }
        if (!joined) rename_kid(kept, kid, *name);
      }
      if (!joined) {
        taken_.insert(kid);
        adopt(kept, kid);
      }
    }
    return true;
  }

  PdfDocument& document_;
  std::vector<PdfObject>& fields_;
  std::vector<ObjectRef> path_;  // the kept and the joined field of every level above, in pairs
  RefSet taken_;
};

// ---- The input's form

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
    // A copy: taking the fields in adds objects to the document.
    const PdfDictionary acroform = **found;

    const PdfObject* fields = document.resolve(acroform.get("Fields"));
    if (!fields || !fields->is_array()) return {};
    const PdfArray list = *fields->as_array();
    std::vector<ObjectRef> listed;
    for (const PdfObject& item : list) {
      if (const auto ref = item.as_reference()) {
        listed.push_back(*ref);
      } else if (item.is_dictionary()) {
        listed.push_back(document.add(item));
      }
    }
    if (listed.empty()) return {};
    // Before any field joins another one, so each is still where its input put it.
    const std::size_t source = state.defaults.add_source(document, acroform, listed);

    FieldJoin join(document, state.fields);
    for (const ObjectRef& ref : listed) {
      PdfDictionary* field = document.get_dictionary(ref);
      // A field joined to another one, or moved below it, as a kid of an earlier one is not listed again.
      if (!field || join.taken(ref) || !state.listed.insert(ref).second) continue;

      const std::size_t position = state.fields.size();
      const auto name = field_name(document, *field);
      if (!name || insert_field_name(state, *name, position)) {
        state.fields.emplace_back(ref);
        state.field_sources.push_back(source);
        continue;
      }
      if (policy == AcroFormPolicy::MergeFields && join.join(state.names.at(*name), ref)) continue;
      rename_field(document, *field, *name, state, position);
      state.fields.emplace_back(ref);
      state.field_sources.push_back(source);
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
  std::vector<std::pair<ObjectRef, std::size_t>> listed;
  for (std::size_t i = 0; i < state.fields.size(); ++i) {
    if (const auto ref = state.fields[i].as_reference()) listed.emplace_back(*ref, state.field_sources[i]);
  }
  catalog.set("AcroForm", document.add(state.defaults.form(document, listed)));
}

}  // namespace pdf_core
