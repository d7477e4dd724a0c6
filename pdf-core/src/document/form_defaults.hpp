#pragma once
// The entries of an interactive form that say how its fields are drawn, for one form made of the
// forms of several sources (the inputs of a merge, the files whose pages a new document takes):
// their default resources under names that do not clash, the default appearance and quadding that
// fields inherit, whether viewers must draw the fields anew, the signature flags and the
// calculation order. A viewer told to draw every field anew drops the appearances the fields came
// with, so that is asked only where a source asked for it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf_core/model.hpp"

namespace pdf_core {

class FormDefaults {
 public:
  // Takes in one source's form dictionary and its top-level fields, both naming objects of
  // `document`, and returns the source's number (from 0). Its DR resources join the form's; one
  // whose name the form already gives to a different resource comes in under a new name ("{}_{}"
  // with a counter), and every DA of the source's fields and form that sets a renamed font names
  // it anew, so the fields are still drawn with their own fonts.
  std::size_t add_source(PdfDocument& document, const PdfDictionary& form, const std::vector<ObjectRef>& fields);

  // The form's default resources so far: what the form will refer to.
  const PdfDictionary& resources() const { return resources_; }

  // The form dictionary over `fields` (top level, each with its source's number), keys in the
  // order Fields, NeedAppearances, SigFlags, CO, DR, DA, Q. NeedAppearances only when a source's
  // form set it; DA and Q are the first source's that has them, and a field whose source's differ
  // gets its own; SigFlags when a field of a source that set them is a signature field; CO with
  // its entries that are fields of the form. Consumes the gathered resources.
  PdfDictionary form(PdfDocument& document, const std::vector<std::pair<ObjectRef, std::size_t>>& fields);

 private:
  struct Source {
    std::optional<PdfObject> appearance;  // DA, a string, fonts renamed
    std::optional<std::int64_t> quadding;
    bool needs_appearances = false;
    std::int64_t signature_flags = 0;
    std::vector<ObjectRef> calculation_order;
  };

  // The name the resource `value` of `category` takes in the form: `name` when that is free or
  // already names the same resource, else a new one.
  std::string resource_name(const PdfDocument& document, const std::string& category, const std::string& name,
                            const PdfObject& value);

  std::vector<Source> sources_;
  PdfDictionary resources_;
  // What each resource of the form is, references followed: two sources' fonts of one name are
  // told apart by what they are, not by their object numbers. Nothing for one too large to hold.
  std::map<std::pair<std::string, std::string>, std::optional<PdfObject>> resolved_;
};

// The default appearance `da` with the font of every Tf that `renamed` maps named by its new
// name; nothing when it names none of them.
std::optional<std::string> rename_fonts(std::string_view da, const std::map<std::string, std::string>& renamed);

}  // namespace pdf_core
