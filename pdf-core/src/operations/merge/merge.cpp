#include "pdf_core/merge.hpp"

#include <algorithm>

#include "document/carried_catalog.hpp"
#include "document/destinations.hpp"
#include "document/object_graph.hpp"
#include "document/output_options.hpp"
#include "operations/merge/bookmarks.hpp"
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
#include "worker_memory.hpp"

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

// Inputs parsed ahead on other cores while one is merged. A parsed file of many small objects
// holds some thirty times its size, so only small files are parsed ahead: the memory a merge
// holds stays near that of its largest input alone.
constexpr std::size_t inputs_loaded_ahead = 2;
constexpr std::uint64_t bytes_loaded_ahead = std::uint64_t{2} << 20;

std::uint64_t file_size_or_zero(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

// Whether to give the heap's free memory back after an input. What a large input leaves free
// serves the next input of like size without a page fault; once no input still to come is half as
// large as the largest loaded since the memory last went back, it would only stay on the peak.
class MemoryReturns {
 public:
  explicit MemoryReturns(const std::vector<FileInfo>& inputs) : largest_after_(inputs.size() + 1, 0) {
    sizes_.reserve(inputs.size());
    for (const FileInfo& input : inputs) sizes_.push_back(file_size_or_zero(input.path));
    for (std::size_t i = inputs.size(); i-- > 0;) largest_after_[i] = std::max(largest_after_[i + 1], sizes_[i]);
  }

  // After input `index` is merged. Not after the last: what remains to write needs little, and
  // handing the memory back costs a system call per free stretch of the heap.
  bool due_after(std::size_t index) {
    largest_since_ = std::max(largest_since_, sizes_[index]);
    if (index + 1 >= sizes_.size() || 2 * largest_after_[index + 1] >= largest_since_) return false;
    largest_since_ = 0;
    return true;
  }

 private:
  std::vector<std::uint64_t> sizes_;          // of each input's file
  std::vector<std::uint64_t> largest_after_;  // the largest file from each input on
  std::uint64_t largest_since_ = 0;
};

class MergeRun {
 public:
  explicit MergeRun(MergeOptions& options)
      : options_(options),
        progress_(options.progress, estimated_total(options)),
        inputs_(
            options.inputs.size(), inputs_loaded_ahead,
            [this](std::size_t i) {
              const FileInfo& input = options_.inputs[i];
              return load_document(input.path, lookup_password(options_.passwords, input.path));
            },
            [this](std::size_t i) { return file_size_or_zero(options_.inputs[i].path); }, bytes_loaded_ahead) {
    output_.version = std::string(version_text(options.version));
  }

  Result<std::uint32_t> run() {
    // The output is written as the inputs come, and each input's objects let go of once written,
    // so the memory a merge holds follows its largest input, not the sum of them all.
    auto begun = StreamedSave::begin(options_.output, std::string(version_text(options_.version)), options_.cancel,
                                     [this] { return new_number(); });
    if (!begun) return begun.error();
    save_.emplace(std::move(*begun));
    const std::size_t n = options_.inputs.size();
    const bool any_ranges = std::any_of(options_.inputs.begin(), options_.inputs.end(),
                                        [](const FileInfo& f) { return !trim_unicode(f.page_ranges).empty(); });
    for (std::size_t i = 0; i < n; ++i) {
      const FileInfo& input = options_.inputs[i];
      if (is_cancelled(options_.cancel)) return PdfCoreError::cancelled();
      send_status(sender(), "Loading file " + std::to_string(i + 1) + " of " + std::to_string(n) + ": " + input.name);
      if (i == 0 && any_ranges) send_status_text(sender(), "Applying page ranges…");
      if (auto merged = merge_input(i, input); !merged) return merged.error();
      if (returns_.due_after(i)) release_free_memory();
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
    send_status_text(sender(), "Writing merged PDF…");
    if (auto rest = write_rest(); !rest) return rest.error();
    auto written = save_->finish(output_.trailer, sender());
    if (!written) return written.error();
    if (auto placed = put_in_place(std::move(*written), true); !placed) return placed.error();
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
    return write_settled();
  }

  // The next free object number, taken: for the object streams and the cross-reference stream
  // the file gets as it is written.
  std::uint32_t new_number() {
    const std::uint32_t number = std::max(next_number_, output_.objects.max_number() + 1);
    output_.objects.take_numbers_up_to(number);
    next_number_ = number + 1;
    return number;
  }

  bool form_fields_merged() const {
    return options_.acroforms == AcroFormPolicy::MergeRenaming || options_.acroforms == AcroFormPolicy::MergeFields;
  }

  // What the output can come to hold: the carried catalog's entries (its page tree is replaced),
  // the kept outline, the pages, the gathered form fields and their default resources.
  std::vector<ObjectRef> output_roots() const {
    std::vector<ObjectRef> roots(pages_.begin(), pages_.end());
    if (catalog_) {
      roots.push_back(*catalog_);
      if (const PdfDictionary* catalog = output_.get_dictionary(*catalog_)) {
        for (const DictEntry& entry : *catalog) {
          // Without merged fields the form goes at the end; with them a new one may take its place.
          if (entry.key == "Pages" || (entry.key == "AcroForm" && !form_fields_merged())) continue;
          collect_references(entry.value, roots);
        }
      }
    }
    if (outline_root_) roots.push_back(*outline_root_);
    for (const PdfObject& field : forms_.fields) collect_references(field, roots);
    for (const DictEntry& entry : forms_.defaults.resources()) collect_references(entry.value, roots);
    return roots;
  }

  // The objects that later steps read or change, held until the end: the catalog, the outline's
  // root, the pages (the page tree is made last), the form fields that a later input's field of the same name may
  // join, and what page footers draw into.
  RefSet held_for_later() const {
    RefSet held(pages_.begin(), pages_.end());
    if (catalog_) held.insert(*catalog_);
    // The outline's root says at the end whether there is an outline to show.
    if (outline_root_) held.insert(*outline_root_);
    auto hold_values = [&](const PdfDictionary& dict, std::initializer_list<std::string_view> keys) {
      for (std::string_view key : keys) {
        const PdfObject* value = dict.get(key);
        const auto ref = value ? value->as_reference() : std::nullopt;
        const PdfObject* target = ref ? output_.get(*ref) : nullptr;
        if (!target || target->is_stream()) continue;
        held.insert(*ref);
        std::vector<ObjectRef> inner;
        collect_references(*target, inner);
        for (const ObjectRef& item : inner) {
          const PdfObject* object = output_.get(item);
          if (object && !object->is_stream() && !object->is_dictionary()) held.insert(item);
        }
      }
    };
    if (form_fields_merged()) {
      std::vector<ObjectRef> stack;
      for (const PdfObject& field : forms_.fields) collect_references(field, stack);
      RefSet seen;
      while (!stack.empty()) {
        const ObjectRef ref = stack.back();
        stack.pop_back();
        const PdfDictionary* field = output_.get_dictionary(ref);
        if (!field || !seen.insert(ref).second) continue;
        held.insert(ref);
        hold_values(*field, {"Kids", "Parent", "T", "TU", "TM", "FT", "Ff", "V", "DV", "DA", "Opt"});
        const PdfObject* kids = output_.resolve(field->get("Kids"));
        if (const PdfArray* list = kids ? kids->as_array() : nullptr) {
          for (const PdfObject& kid : *list) collect_references(kid, stack);
        }
        if (const auto parent = field->get_reference("Parent")) stack.push_back(*parent);
      }
    }
    if (options_.add_footer) {
      for (const ObjectRef& ref : pages_) {
        const PdfDictionary* page = output_.get_dictionary(ref);
        if (!page) continue;
        hold_values(*page, {"MediaBox", "CropBox", "Rotate", "Contents", "Resources"});
        if (const PdfDictionary* resources = output_.resolve_dictionary(page->get("Resources"))) {
          hold_values(*resources, {"Font"});
        }
      }
    }
    return held;
  }

  // A reference to an object that the file will not hold becomes null, as a renumbering of the
  // whole would have made it.
  void null_unwritten_references(PdfObject& object) const {
    null_references_if(object, [&](const ObjectRef& ref) {
      const bool written = ref.generation == 0 && ref.number < written_.size() && written_[ref.number];
      return !written && !output_.objects.count(ref);
    });
  }

  VoidResult write_objects(const std::vector<ObjectRef>& refs) {
    std::vector<PdfStream*> streams;
    for (const ObjectRef& ref : refs) {
      if (PdfStream* stream = output_.get(ref)->as_stream()) streams.push_back(stream);
    }
    // What the streams' compression takes on its threads is let go once they are done.
    const PlainWorkerMemory plain;
    if (auto applied = apply_compression(output_, streams, options_.compression, options_.cancel); !applied) {
      return applied.error();
    }
    for (const ObjectRef& ref : refs) {
      PdfObject& object = *output_.get(ref);
      null_unwritten_references(object);
      if (auto written = save_->write(ref, object); !written) return written.error();
      if (ref.generation == 0) {
        if (written_.size() <= ref.number) written_.resize(std::size_t{ref.number} + 1 + written_.size() / 2);
        written_[ref.number] = true;
      }
    }
    for (const ObjectRef& ref : refs) output_.objects.erase(ref);
    return {};
  }

  // Writes the objects of the inputs merged so far that the output holds and no later step
  // changes, and lets go of them; what nothing leads to any more goes, unwritten.
  VoidResult write_settled() {
    // A page's Parent is not followed: it names its input's page tree, which is left behind.
    const RefSet live = reachable_from(output_, output_roots(), false);
    const RefSet held = held_for_later();
    std::vector<ObjectRef> settled, dead;
    for (const auto& [ref, object] : output_.objects) {
      if (held.count(ref)) continue;
      (live.count(ref) ? settled : dead).push_back(ref);
    }
    for (const ObjectRef& ref : dead) output_.objects.erase(ref);
    return write_objects(settled);
  }

  // The rest, once the document is whole: what its catalog reaches.
  VoidResult write_rest() {
    std::vector<ObjectRef> roots;
    for (const DictEntry& entry : output_.trailer) collect_references(entry.value, roots);
    const RefSet live = reachable_from(output_, roots, false);
    std::vector<ObjectRef> rest;
    std::vector<ObjectRef> dead;
    for (const auto& [ref, object] : output_.objects) (live.count(ref) ? rest : dead).push_back(ref);
    for (const ObjectRef& ref : dead) output_.objects.erase(ref);
    return write_objects(rest);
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
    // No destination may lead to a page left out. Each input's are settled on their own, while
    // its objects are at hand: the output is written input by input. A later input's name that it
    // does not define would come to mean the first input's name of that spelling.
    drop_destinations_outside(document, index > 0 ? UndefinedNames::Go : UndefinedNames::Stay);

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
    pages_ = output_.page_refs();
    return {};
  }

  // The first input's catalog describes that input's pages: what it says of them that the merged
  // pages would belie goes. Its page labels would number every later input by its scheme (and
  // contradict the table of contents and the footers, which count the pages as they stand), and
  // an outline pane to open needs an outline. (Its destinations were settled with its input.)
  void settle_catalog() {
    PdfDictionary* catalog = output_.catalog();
    if (!catalog) return;
    catalog->remove("PageLabels");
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
  // The output file as it is written, and the object numbers written to it.
  std::optional<StreamedSave> save_;
  std::vector<bool> written_;
  // Last, so a load still in flight ends before anything it reads goes.
  DocumentPrefetch inputs_;
  MemoryReturns returns_{options_.inputs};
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
