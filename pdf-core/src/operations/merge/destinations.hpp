#pragma once
// Where a document's destinations lead: explicit destinations, names that its catalog's Dests
// dictionary or its Names tree defines, and GoTo actions; and the merged document's destinations
// cut loose from the pages it does not hold.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "pdf_core/model.hpp"

namespace pdf_core {

// The dictionary a value that may be absent leads to, a stream's included: outlines, actions and
// destination trees are read from whichever a file holds.
const PdfDictionary* dictionary_or_stream_at(const PdfDocument& document, const PdfObject* value);

// The document's named destinations, read at the first look-up. A name defined twice means what
// the Dests dictionary, then the Names tree in reading order, first gives it.
class NamedDestinations {
 public:
  // Where one definition stands: an entry of the Dests dictionary, or a pair of a Names array.
  struct Definition {
    const PdfObject* value = nullptr;
    const PdfDictionary* dests = nullptr;  // with `key`
    std::string key;
    const PdfArray* pairs = nullptr;  // with `index`, the pair's first position
    std::size_t index = 0;
  };

  explicit NamedDestinations(const PdfDocument& document) : document_(document) {}

  const PdfObject* find(std::string_view name);
  // Every definition, shadowed ones included.
  const std::vector<Definition>& definitions();

 private:
  void load();
  void load_tree(const PdfObject* root);

  const PdfDocument& document_;
  bool loaded_ = false;
  std::map<std::string, const PdfObject*> destinations_;
  std::vector<Definition> definitions_;
};

// The explicit destination (an array) that a destination leads to, through names and the /D of
// a destination dictionary or an action; nothing when it leads nowhere.
const PdfArray* explicit_destination(const PdfDocument& document, const PdfObject* destination,
                                     NamedDestinations& named);

// Every destination of the document that leads to a page it does not hold (a page a merge left
// out reads as null) goes: an outline item or a link keeps everything but its /Dest or its GoTo
// action, a catalog its /OpenAction, and the Dests dictionary and Names tree lose the names of
// such destinations. Destinations that name a page by number, or a name defined nowhere, stay.
void drop_destinations_outside(PdfDocument& document);

// Every destination that names a destination the document defines (by a /Dest or a GoTo action's
// /D) holds a copy of it instead, so that it leads where it did without the document's catalog.
void make_destinations_explicit(PdfDocument& document);

}  // namespace pdf_core
