#pragma once
// Interactive form fields in a merge: the inputs' fields gathered into one AcroForm (renaming or
// merging fields whose names repeat), or flattened into the page content, or dropped.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "document/form_defaults.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/model.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/progress.hpp"

namespace pdf_core {

// The form fields gathered over one merge run.
struct FormState {
  std::vector<PdfObject> fields;             // the merged AcroForm's Fields, in collection order
  std::vector<std::size_t> field_sources;    // the number in `defaults` of each field's input
  std::set<ObjectRef> listed;                // the field objects already gathered
  std::map<std::string, std::size_t> names;  // field names in use → position in `fields`
  std::map<std::string, std::uint32_t> rename_counters;
  FormDefaults defaults;  // how the inputs' forms draw their fields
};

// Records a field name; true when it was not in use before.
bool insert_field_name(FormState& state, const std::string& name, std::size_t position);

// Draws the normal appearance of every visible widget of every page into the page's content (the
// page's own content wrapped in q/Q first), removes the widgets from the pages and the AcroForm
// from the catalog.
VoidResult flatten_input(PdfDocument& input);

// Gathers the fields listed by one input's catalog (whose objects are in `document` already)
// into the state. A name met again is renamed in place ("{}_{}" with a counter) under
// MergeRenaming; under MergeFields its widgets join the field already holding the name (a field
// of another type is renamed instead), a field that the field tree leads back to being taken once.
// Fields missing from the document are skipped. The input's form joins the merged defaults
// (its DR resources under names that do not clash, its DA, Q, NeedAppearances, SigFlags and CO).
VoidResult collect_fields(PdfDocument& document, const PdfDictionary& input_catalog, AcroFormPolicy policy,
                          FormState& state);

// The merged document's AcroForm: none under Flatten and DiscardForms; otherwise (after the status
// line) a new one with the gathered Fields and what the inputs' forms said of drawing them (see
// FormDefaults::form) when any field was gathered, else the catalog's own entry.
void finish_acroform(PdfDocument& document, PdfDictionary& catalog, AcroFormPolicy policy, FormState& state,
                     const ProgressSender& sender);

}  // namespace pdf_core
