#pragma once
// Where a document's destinations lead: explicit destinations, names that its catalog's Dests
// dictionary or its Names tree defines, and GoTo actions; and the destinations of a document made
// of chosen pages (a merge, a split, an extract, a mix, an insert) cut loose from the pages it does
// not hold, so that no link, outline item or action of it leads to a null page.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "pdf_core/model.hpp"

namespace pdf_core {

// The dictionary a value that may be absent leads to, a stream's included: outlines, actions and
// destination trees are read from whichever a file holds.
const PdfDictionary* dictionary_or_stream_at(const PdfDocument& document, const PdfObject* value);

// The document's named destinations, all read at once: a look-up changes nothing, so one reading
// serves every document built from the same source, on any thread. A name defined twice means
// what the Dests dictionary, then the Names tree in reading order, first gives it. The
// definitions are the document's own values: it must stay, and keep them where they are.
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

  explicit NamedDestinations(const PdfDocument& document);

  const PdfObject* find(std::string_view name) const;
  // Every definition, shadowed ones included.
  const std::vector<Definition>& definitions() const { return definitions_; }
  bool empty() const { return definitions_.empty(); }

 private:
  void load_tree(const PdfDocument& document, const PdfObject* root);

  std::map<std::string, const PdfObject*, std::less<>> destinations_;
  std::vector<Definition> definitions_;
};

// The explicit destination (an array) that a destination leads to, through names and the /D of
// a destination dictionary or an action; nothing when it leads nowhere.
const PdfArray* explicit_destination(const PdfDocument& document, const PdfObject* destination,
                                     const NamedDestinations& named);

// What becomes of a destination by a name that the document does not define.
enum class UndefinedNames {
  Stay,  // it stays: the names are the document's own, as the file had them
  Go,    // it goes: the names were a source's, and the document keeps none of them
};

// Every destination of the document that leads to a page it does not hold (a page left out reads
// as null, or as an object that is no page of the document) goes: an outline item or a link keeps
// everything but its /Dest or its GoTo action, an additional-actions dictionary the GoTo action of
// its trigger, a catalog its /OpenAction, and the Dests dictionary and Names tree lose the names
// of such destinations. Destinations that name a page by number stay. Returns whether anything
// went: what went may leave objects that nothing refers to any more.
bool drop_destinations_outside(PdfDocument& document, UndefinedNames undefined = UndefinedNames::Stay);

// Every destination within `object` (a /Dest, or a GoTo action's /D) that is a name `named`
// defines holds a copy of the explicit destination instead, as `document` (the one `named` reads)
// writes it, so that it leads where it did without that document's catalog.
void make_destinations_explicit(PdfObject& object, const PdfDocument& document, const NamedDestinations& named);
// The same for every destination of the document.
void make_destinations_explicit(PdfDocument& document);

}  // namespace pdf_core
