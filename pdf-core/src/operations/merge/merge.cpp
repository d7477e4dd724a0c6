#include "pdf_core/merge.hpp"

#include <algorithm>

#include "document/carried_catalog.hpp"
#include "document/object_graph.hpp"
#include "document/output_options.hpp"
#include "operations/merge/bookmarks.hpp"
#include "operations/merge/destinations.hpp"
#include "operations/merge/footers.hpp"
#include "operations/merge/form_fields.hpp"
#include "operations/merge/normalize.hpp"
#include "operations/merge/page_progress.hpp"
#include "operations/merge/text_string.hpp"
#include "operations/merge/toc_page.hpp"
#include "operations/operation_steps.hpp"
#include "operations/prefetch.hpp"
#include "pdf_core/page_ranges.hpp"
#include "pdf_core/paths.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/save.hpp"

namespace pdf_core {

namespace {

// Failures of one input name it, except those the front end tells apart by their kind.
PdfCoreError input_failure(const FileInfo& input, PdfCoreError error) {
  return wrap_failure(std::move(error), "Failed while loading " + input.name);
}

std::optional<std::string> document_title(const PdfDocument& document) {
  const PdfDictionary* info = document.resolve_dictionary(document.trailer.get("Info"));
  return info ? string_or_name_text(document, info->get("Title")) : std::nullopt;
}

Result<std::vector<std::uint32_t>> selected_pages(const FileInfo& input, std::uint32_t page_count) {
  std::vector<std::uint32_t> pages;
  if (trim_unicode(input.page_ranges).empty()) {
    pages = select_pages({}, page_count);
  } else {
    auto spans = parse_page_ranges(input.page_ranges);
    if (!spans) return spans.error();
    // A text of commas and blanks lists no page; only a blank text means the whole file.
    if (!spans->empty()) pages = select_pages(*spans, page_count);
  }
  if (pages.empty()) return PdfCoreError::invalid_page_range("no pages selected from " + display(input.path));
  return pages;
}

// Removes the pages that were not selected. Whatever refers to them (the page tree, links,
// destinations, bookmarks) keeps its shape: the references turn into null when the document is
// renumbered.
void delete_unselected_pages(PdfDocument& document, const std::vector<ObjectRef>& pages,
                             const std::vector<std::uint32_t>& selected) {
  std::vector<bool> keep(pages.size() + 1, false);
  for (std::uint32_t number : selected) keep[number] = true;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (!keep[i + 1]) document.objects.erase(pages[i]);
  }
}

// Inputs parsed ahead on other cores while one is merged; each one held costs its size in memory.
constexpr std::size_t inputs_loaded_ahead = 2;

class MergeRun {
 public:
  explicit MergeRun(MergeOptions& options)
      : options_(options),
        progress_(options.progress, estimated_total(options)),
        inputs_(options.inputs.size(), inputs_loaded_ahead, [this](std::size_t i) {
          const FileInfo& input = options_.inputs[i];
          return load_document(input.path, lookup_password(options_.passwords, input.path));
        }) {
    output_.version = std::string(version_text(options.version));
  }

  Result<std::uint32_t> run() {
    const std::size_t n = options_.inputs.size();
    const bool any_ranges = std::any_of(options_.inputs.begin(), options_.inputs.end(),
                                        [](const FileInfo& f) { return !trim_unicode(f.page_ranges).empty(); });
    for (std::size_t i = 0; i < n; ++i) {
      const FileInfo& input = options_.inputs[i];
      if (is_cancelled(options_.cancel)) return PdfCoreError::cancelled();
      send_status(sender(), "Loading file " + std::to_string(i + 1) + " of " + std::to_string(n) + ": " + input.name);
      if (i == 0 && any_ranges) send_status_text(sender(), "Applying page ranges…");
      if (auto merged = merge_input(i, input); !merged) return merged.error();
    }
    if (is_cancelled(options_.cancel)) return PdfCoreError::cancelled();
    if (options_.toc != TocPolicy::DontGenerate) add_table_of_contents();
    if (pages_.empty()) return PdfCoreError::other("merge produced no pages");
    if (auto assembled = assemble(); !assembled) return assembled.error();

    if (is_cancelled(options_.cancel)) return PdfCoreError::cancelled();
    if (auto bookmarks = merge_bookmarks(output_, options_.bookmarks, toc_, outlines_, sender()); !bookmarks) {
      return bookmarks.error();
    }
    settle_catalog();
    if (options_.add_footer) {
      if (auto footers = add_page_footers(output_, options_.cancel, progress_); !footers) return footers.error();
    }
    if (auto applied = apply_output_options(output_, options_.compression, options_.version, options_.cancel);
        !applied) {
      return applied.error();
    }
    send_status_text(sender(), "Writing merged PDF…");
    if (auto saved = save_document(output_, options_.output, options_.cancel, sender()); !saved) return saved.error();
    return static_cast<std::uint32_t>(pages_.size());
  }

 private:
  static std::uint64_t estimated_total(const MergeOptions& options) {
    std::uint64_t total = 0;
    for (const FileInfo& input : options.inputs) total += std::max<std::uint32_t>(input.selected_pages, 1);
    if (options.add_footer) total *= 2;
    return std::max<std::uint64_t>(total, 1);
  }

  const ProgressSender& sender() const { return options_.progress; }

  VoidResult merge_input(std::size_t index, const FileInfo& input) {
    auto prepared = guarded([&]() -> Result<PdfDocument> { return prepare_input(index, input); });
    if (!prepared) return input_failure(input, std::move(prepared).error());
    PdfDocument& document = *prepared;

    const std::uint32_t first_page = static_cast<std::uint32_t>(pages_.size()) + 1;
    const std::vector<ObjectRef> pages = document.page_refs();
    for (const ObjectRef& page : pages) {
      if (is_cancelled(options_.cancel)) return PdfCoreError::cancelled();
      pages_.push_back(page);
      progress_.count_page();
    }
    if (pending_outline_) {
      outlines_.push_back({input.name, std::move(*pending_outline_), first_page});
      pending_outline_.reset();
    }
    toc_.push_back({input.name, document_title(document), first_page});

    auto collected = guarded([&]() -> VoidResult { return collect_objects(document); });
    if (!collected) return input_failure(input, std::move(collected).error());
    prev_count_ = static_cast<std::uint32_t>(pages.size());
    return {};
  }

  // Loads one input and brings it into the merge's number space: only its selected pages, what
  // they reach and what the policies keep.
  Result<PdfDocument> prepare_input(std::size_t index, const FileInfo& input) {
    if (options_.add_blank_odd && prev_count_ % 2 == 1) {
      pages_.push_back(build_text_page(next_number_, output_.objects, {}));
      progress_.count_page();
    }
    // The next inputs are parsed meanwhile, so a few inputs are held besides the collected objects.
    auto loaded = inputs_.take(index);
    if (!loaded) return loaded.error();
    PdfDocument document = std::move(*loaded);
    const std::vector<ObjectRef> all_pages = document.page_refs();
    auto selected = selected_pages(input, static_cast<std::uint32_t>(all_pages.size()));
    if (!selected) return selected.error();
    mend_form_fields(document, all_pages);
    // Only the first input's catalog is carried, and with it its names of destinations alone.
    if (index > 0) make_destinations_explicit(document);
    delete_unselected_pages(document, all_pages, *selected);

    PdfDictionary* catalog = document.catalog();
    if (!catalog) return PdfCoreError::pdf("catalog not found or not a dictionary");
    keep_outline_ = false;
    if (options_.bookmarks == BookmarksPolicy::RetainOneEntry) {
      auto items = read_outline(document, document.page_refs());
      if (!items.empty()) pending_outline_ = std::move(items);
    } else if (options_.bookmarks == BookmarksPolicy::Retain && !outline_root_) {
      keep_outline_ = hold_outline(document, *catalog);
    }
    // Outlines that will not be used are not carried along.
    if (!keep_outline_) catalog->remove("Outlines");
    if (options_.acroforms == AcroFormPolicy::Flatten) {
      if (auto flattened = flatten_input(document); !flattened) return flattened.error();
    }
    remove_unused_objects(document);
    if (options_.pages_normalization != PagesNormalization::None) {
      const bool orientation = options_.pages_normalization == PagesNormalization::SameWidthOrientation;
      if (auto normalized = normalize_page_sizes(document, orientation); !normalized) return normalized.error();
    }
    renumber_pages_first(document, next_number_);
    next_number_ = document.objects.max_number() + 1;
    return document;
  }

  // Makes the catalog's outline an object of its own when it is direct, so it can be kept.
  static bool hold_outline(PdfDocument& document, PdfDictionary& catalog) {
    PdfObject* outlines = catalog.get("Outlines");
    if (!outlines || !document.resolve(*outlines) || !document.resolve(*outlines)->is_dictionary()) return false;
    if (outlines->is_dictionary()) *outlines = document.add(std::move(*outlines));
    return true;
  }

  // Moves the input's objects into the merged document: its catalog becomes the merged catalog
  // when it is the first, its page-tree nodes are left behind (the merged tree is new).
  VoidResult collect_objects(PdfDocument& document) {
    const std::optional<ObjectRef> catalog_ref = document.trailer.get_reference("Root");
    std::optional<PdfObject> input_catalog;
    auto hint = output_.objects.end();
    for (auto& [ref, object] : document.objects) {
      const std::string_view type = object.type();
      if (ref == catalog_ref) {
        if (catalog_) {
          input_catalog = std::move(object);
          continue;
        }
        catalog_ = ref;
      } else if (type == "Pages" || type == "Catalog") {
        continue;
      }
      hint = output_.objects.insert_or_assign(hint, ref, std::move(object));
      ++hint;
    }
    const PdfObject* catalog = input_catalog ? &*input_catalog : (catalog_ref ? output_.get(*catalog_ref) : nullptr);
    if (!catalog || !catalog->is_dictionary()) return {};
    if (keep_outline_) outline_root_ = catalog->as_dictionary()->get_reference("Outlines");
    if (options_.acroforms == AcroFormPolicy::MergeRenaming || options_.acroforms == AcroFormPolicy::MergeFields) {
      if (auto fields = collect_fields(output_, *catalog->as_dictionary(), options_.acroforms, forms_); !fields) {
        return fields.error();
      }
      // Gathering may have added objects (new parent fields); the next input numbers above them.
      next_number_ = std::max(next_number_, output_.objects.max_number() + 1);
    }
    return {};
  }

  void add_table_of_contents() {
    send_status_text(sender(), "Generating table of contents…");
    // The page numbers do not change the line count, so the text as it stands tells how many
    // pages the table takes, and so how far every input moves.
    const std::uint32_t toc_pages = toc_page_count(toc_text(toc_, options_.toc));
    for (TocEntry& entry : toc_) entry.first_page += toc_pages;
    for (OutlineEntry& entry : outlines_) entry.first_page += toc_pages;
    const std::vector<ObjectRef> pages = build_toc_page(next_number_, output_.objects, toc_text(toc_, options_.toc));
    pages_.insert(pages_.begin(), pages.begin(), pages.end());
  }

  // One catalog and one flat page tree over the collected pages, then the final numbering.
  VoidResult assemble() {
    if (!catalog_) return PdfCoreError::other("merge failed: Catalog root not found in input");
    PdfDictionary* catalog = output_.get_dictionary(*catalog_);
    if (!catalog) return PdfCoreError::pdf("catalog " + to_string(*catalog_) + " is not a dictionary");

    const ObjectRef root{next_number_++, 0};
    PdfArray kids;
    kids.reserve(pages_.size());
    for (const ObjectRef& ref : pages_) {
      PdfDictionary* dict = output_.get_dictionary(ref);
      if (!dict) continue;
      dict->set("Parent", root);
      kids.emplace_back(ref);
    }
    const auto count = static_cast<std::int64_t>(kids.size());
    output_.set(root, PdfDictionary{{"Type", PdfObject::name("Pages")},
                                    {"Count", PdfObject::integer(count)},
                                    {"Kids", std::move(kids)}});
    if (catalog->type() != "Catalog") catalog->set("Type", PdfObject::name("Catalog"));
    catalog->set("Pages", root);
    catalog->remove("Outlines");
    if (outline_root_) catalog->set("Outlines", *outline_root_);
    finish_acroform(output_, *catalog, options_.acroforms, forms_, sender());

    output_.trailer = PdfDictionary{{"Root", *catalog_}};
    // What only the inputs' dropped catalogs and page trees reached goes too.
    remove_unused_objects(output_);
    renumber_pages_first(output_, 1);
    pages_ = output_.page_refs();
    return {};
  }

  // The first input's catalog describes that input's pages: what it says of them that the merged
  // pages would belie goes. Its page labels would number every later input by its scheme (and
  // contradict the table of contents and the footers, which count the pages as they stand), an
  // outline pane to open needs an outline, and no destination may lead to a page left out.
  void settle_catalog() {
    PdfDictionary* catalog = output_.catalog();
    if (!catalog) return;
    catalog->remove("PageLabels");
    drop_destinations_outside(output_);
    const PdfDictionary* outline = output_.resolve_dictionary(catalog->get("Outlines"));
    if (catalog->get_name("PageMode") == "UseOutlines" && !(outline && outline->has("First"))) {
      catalog->remove("PageMode");
    }
  }

  MergeOptions& options_;
  PageProgress progress_;
  PdfDocument output_;
  std::uint32_t next_number_ = 1;
  std::vector<ObjectRef> pages_;
  std::uint32_t prev_count_ = 0;
  std::optional<ObjectRef> catalog_;
  std::optional<ObjectRef> outline_root_;
  bool keep_outline_ = false;
  std::optional<std::vector<OutlineItem>> pending_outline_;
  std::vector<TocEntry> toc_;
  std::vector<OutlineEntry> outlines_;
  FormState forms_;
  // Last, so a load still in flight ends before anything it reads goes.
  DocumentPrefetch inputs_;
};

}  // namespace

Result<std::uint32_t> merge_documents(MergeOptions options) {
  return guarded([&]() -> Result<std::uint32_t> {
    if (options.inputs.empty()) return PdfCoreError::other("no input files to merge");
    std::vector<std::filesystem::path> paths;
    for (const FileInfo& input : options.inputs) paths.push_back(input.path);
    if (auto refused = refuse_outputs_over_inputs({options.output}, paths); !refused) return refused.error();
    if (auto checked = check_output_path(options.output, options.overwrite); !checked) return checked.error();
    for (const FileInfo& input : options.inputs) {
      if (auto found = require_input(input.path); !found) return found.error();
    }
    return MergeRun(options).run();
  });
}

void run_merge(MergeOptions job, ProgressSender progress, OutcomeSender<std::uint32_t> outcome, RunFlag run_flag) {
  run_operation_job(std::move(job), std::move(progress), std::move(outcome), std::move(run_flag), &merge_documents);
}

}  // namespace pdf_core
