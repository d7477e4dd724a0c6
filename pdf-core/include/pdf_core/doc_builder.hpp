#pragma once
// New documents made of chosen pages: of one loaded document (`build_from_pages`), or of several
// source files in any interleaving (`DocBuilder`).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pdf_core/cancel.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/model.hpp"
#include "pdf_core/paths.hpp"
#include "pdf_core/progress.hpp"

namespace pdf_core {

struct CatalogPart;
class NamedDestinations;

struct CollectedPages {
  std::vector<ObjectRef> pages;  // in the order requested, duplicates kept
  RefSet objects;                // everything to copy, the pages included
};

// The selected pages and every object they reach, without the source's page tree, catalog,
// outline or other pages.
Result<CollectedPages> collect_page_objects(const PdfDocument& document,
                                            const std::vector<std::uint32_t>& page_numbers);
// The same with the document's `page_refs()` given, so that a caller building many documents
// from one source walks its page tree once instead of once per document.
Result<CollectedPages> collect_page_objects(const PdfDocument& document, const std::vector<ObjectRef>& page_map,
                                            const std::vector<std::uint32_t>& page_numbers);

// Every object `build_from_pages` copies from the source for the listed pages: those of
// `collect_page_objects`, and what the parts of the source's catalog that it keeps (the layers,
// the form) lead to.
Result<CollectedPages> collect_built_objects(const PdfDocument& document, const std::vector<ObjectRef>& page_map,
                                             const std::vector<std::uint32_t>& page_numbers);

// A new document of the listed pages (1-based, in the listed order) of one loaded document. A
// page listed twice gets a page dictionary of its own for each occurrence. The document keeps the
// source's optional-content layers and the form fields whose widgets are on the listed pages. It
// has no names of destinations: a link (or other destination) by a name of the source holds that
// name's explicit destination instead, and one that leads to a page not listed holds none.
Result<PdfDocument> build_from_pages(const PdfDocument& document, const std::vector<std::uint32_t>& page_numbers);
// The same with the document's `page_refs()` and its named destinations given, so that a caller
// building many documents from one source walks its page tree and reads its names once instead of
// once per document (see `collect_page_objects`).
Result<PdfDocument> build_from_pages(const PdfDocument& document, const std::vector<ObjectRef>& page_map,
                                     const NamedDestinations& names, const std::vector<std::uint32_t>& page_numbers);

class DocBuilder {
 public:
  using Item = std::pair<std::filesystem::path, std::uint32_t>;  // source file, 1-based page

  explicit DocBuilder(PasswordMap passwords);
  static DocBuilder make(PasswordMap passwords) { return DocBuilder(std::move(passwords)); }

  // Imports the pages in output order; each source file is loaded once per builder. Objects that
  // lead to no page (fonts, images, other resources) are imported once per source and shared by
  // every later import of its pages; pages and what leads to pages (annotations, links) are
  // copied for each import, so every page of the output stays an object of its own.
  VoidResult add_pages(const std::vector<Item>& items, const ProgressSender& sender, const CancelToken& cancel);
  // The new document (version "1.5", streams Flate-compressed), with the sources' layers and the
  // form fields whose widgets are on its pages; consumes the builder's state. Its destinations
  // lead to the first copy of their page, by explicit destinations as in `build_from_pages`; one
  // whose page was not imported holds none.
  Result<PdfDocument> build();

  std::size_t page_count() const { return pages_.size(); }

 private:
  struct Source {
    std::size_t index = 0;  // in the order the sources were first loaded
    PdfDocument document;
    std::vector<ObjectRef> page_map;                 // the document's page_refs(), walked once
    RefSet leads_to_pages;                           // objects from which a chain of references reaches a page
    RefMap shared;                                   // imported objects that lead to no page, by source key
    std::shared_ptr<const NamedDestinations> names;  // the document's, read once
    RefSet pages;                                    // the document's pages
    RefMap copies;                                   // the first copy of each imported page, by source key
    RefMap stand_ins;                                // for pages referred to from another group, by source key
  };
  Result<Source*> source(const std::filesystem::path& path);
  // Copies the objects into the new document (those that lead to no page once per source) and
  // returns their new keys; `selected` are the pages among them.
  RefMap import_objects(Source& src, const RefSet& objects, const RefSet& selected);
  // The source's layers and form defaults, imported, and its fields.
  CatalogPart import_catalog_part(Source& src);
  // A reference that stands for a page of `src` until `build` knows where that page's first copy
  // is, if anywhere: pages imported later are numbered later.
  ObjectRef stand_in(Source& src, const ObjectRef& page);
  // Every stand-in of the document replaced by the copy of its page, or by null.
  void settle_stand_ins(PdfDocument& document) const;

  PdfDocument document_;
  std::vector<ObjectRef> pages_;
  std::map<ObjectRef, PdfObject> objects_;
  std::uint32_t max_number_ = 1;
  PasswordMap passwords_;
  std::map<std::filesystem::path, Source> sources_;
  std::vector<std::filesystem::path> source_order_;
  // The source field each imported field object copies: its source's index and key there.
  std::unordered_map<ObjectRef, std::pair<std::size_t, ObjectRef>, ObjectRefHash> field_origins_;
  // The source and the page that each stand-in names, by its number less one.
  std::vector<std::pair<const Source*, ObjectRef>> stand_in_pages_;
};

// A page plan: the (source file, page) pairs of a new document in output order.
using PagePlan = std::vector<DocBuilder::Item>;

// Gives every repeated page reference in `pages` a shallow copy of its page dictionary under a
// new number, so each occurrence in the page tree is an object of its own.
void separate_repeated_pages(PdfDocument& document, std::vector<ObjectRef>& pages);

}  // namespace pdf_core
