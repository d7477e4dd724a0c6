// A PDF file from anywhere, run through every operation as the tool pages run them: Extract,
// Split, Mix, Insert, Rotate, Optimize and Merge, with the options the pages offer drawn from the
// input (see OptionDraw). A file that loads with pages must give each operation outputs that the
// core's reader and qpdf both read with the pages the operation took, whose pages are pages and
// nothing else; a file without a readable page must be refused with nothing written; no failure
// may show a library's own text.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "driver/fuzz_target.hpp"
#include "pdf_checks.hpp"
#include "pdf_core/extract.hpp"
#include "pdf_core/insert.hpp"
#include "pdf_core/merge.hpp"
#include "pdf_core/mix.hpp"
#include "pdf_core/optimize.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/rotate.hpp"
#include "pdf_core/split.hpp"

namespace {

namespace fs = std::filesystem;
using namespace pdf_core;
using namespace fuzz_checks;

// Whether a page of the document lists its page tree or catalog among its annotations: a node
// typed so, or the catalog or page-tree root the file names, whatever type it says it has (Merge
// gives the catalog it keeps its /Type).
bool annotates_tree(const PdfDocument& document) {
  std::vector<ObjectRef> roots;
  if (const auto catalog = document.catalog_ref()) roots.push_back(*catalog);
  if (const PdfDictionary* catalog = document.catalog()) {
    if (const auto pages = catalog->get_reference("Pages")) roots.push_back(*pages);
  }
  for (const ObjectRef& page : document.page_refs()) {
    const PdfDictionary* dict = document.get_dictionary(page);
    const PdfObject* annots = dict ? document.resolve(dict->get("Annots")) : nullptr;
    if (!annots || !annots->is_array()) continue;
    for (const PdfObject& item : *annots->as_array()) {
      const auto ref = item.as_reference();
      if (ref && std::find(roots.begin(), roots.end(), *ref) != roots.end()) return true;
      const PdfObject* annotation = document.resolve(item);
      const std::string_view type = annotation ? annotation->type() : std::string_view();
      if (type == "Pages" || type == "Catalog") return true;
    }
  }
  return false;
}

// Set when the input itself annotates its page tree or catalog, which Merge may keep.
bool input_annotates_tree = false;
// The options drawn for the input, told beside a finding.
std::string options_text;

// The written file reads back, in the core and in qpdf, with `pages` pages that are pages only.
// In a document made of pages (not Rotate's or Optimize's, which keep the file's own objects), no
// annotation is a node of the new page tree or its catalog, as a number given out twice makes it.
void check_output(const fs::path& file, std::size_t pages, bool built) {
  auto document = load_document(file, std::nullopt);
  if (!document) found("an operation wrote a file the core cannot load");
  const std::vector<ObjectRef> refs = document->page_refs();
  if (refs.size() != pages) found("an operation wrote another page count than it took");
  for (const ObjectRef& page : refs) {
    const PdfDictionary* dict = document->get_dictionary(page);
    if (!dict || dict->type() != "Page" || dict->has("Kids")) found("a written page is not only a page");
  }
  if (built && !input_annotates_tree && annotates_tree(*document))
    found("a written annotation is the page tree or the catalog");
  if (qpdf_pages(file) != pages) found("qpdf counts other pages in a written file than the core");
}

// Every option of the tool pages that can change what an operation makes of a file, drawn in the
// order of the members.
struct DrawnOptions {
  AcroFormPolicy forms;
  BookmarksPolicy bookmarks;
  TocPolicy toc;
  bool blank_after_odd;
  bool footer;
  PagesNormalization normalization;
  Compression compression;
  PdfVersion version;
  std::uint32_t pace[2];
  bool reverse[2];
  std::uint32_t insert_every;

  DrawnOptions(OptionDraw& draw, std::size_t pages)
      : forms(draw.choice<AcroFormPolicy>(4)),
        bookmarks(draw.choice<BookmarksPolicy>(4)),
        toc(draw.choice<TocPolicy>(3)),
        blank_after_odd(draw.flag()),
        footer(draw.flag()),
        normalization(draw.choice<PagesNormalization>(3)),
        compression(draw.choice<Compression>(3)),
        version(draw.choice<PdfVersion>(6)),
        pace{draw.count(pages), draw.count(pages)},
        reverse{draw.flag(), draw.flag()},
        insert_every(draw.count(pages)) {}

  std::string text() const {
    return "forms " + std::to_string(static_cast<int>(forms)) + ", bookmarks " +
           std::to_string(static_cast<int>(bookmarks)) + ", toc " + std::to_string(static_cast<int>(toc)) +
           ", blank " + std::to_string(blank_after_odd) + ", footer " + std::to_string(footer) + ", normalization " +
           std::to_string(static_cast<int>(normalization)) + ", compression " +
           std::to_string(static_cast<int>(compression)) + ", version " + std::to_string(static_cast<int>(version)) +
           ", pace " + std::to_string(pace[0]) + "/" + std::to_string(pace[1]) + ", reverse " +
           std::to_string(reverse[0]) + "/" + std::to_string(reverse[1]) + ", insert every " +
           std::to_string(insert_every);
  }
};

std::vector<fs::path> files_in(const fs::path& directory) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Set when the drawn Merge options read every page's MediaBox: a page width to normalise to, or
// footers to place.
bool merge_reads_page_boxes = false;
// Set when the drawn Merge options add footers, which draw with a font of the page's resources.
bool merge_adds_footers = false;
// Set when the drawn Merge options normalise page widths to the first page's.
bool merge_normalizes = false;

// One operation's outcome: with pages, success and outputs holding `expected` pages between them;
// without, a refusal that wrote nothing.
// Merge reads an input's form before the others do, and fails an input whose /AcroForm names no
// dictionary; and when it normalises page widths or adds footers, it fails on a page whose
// MediaBox is missing or not four numbers (an input's page while normalising, a merged one for
// the footers), when normalising on an input whose first page is of no width (every page would
// be scaled to none), and for footers on a page whose Resources or their Font is not a dictionary.
bool refused_by_its_rule(std::string_view operation, const PdfCoreError& error) {
  const std::string message = error.message();
  if (operation != "Merge") return false;
  if (merge_reads_page_boxes) {
    std::string_view box_text = message;
    if (box_text.starts_with("Failed while loading ")) box_text.remove_prefix(box_text.find(": ") + 2);
    if (box_text == "page missing MediaBox" || box_text == "invalid MediaBox" ||
        box_text == "invalid numeric value in MediaBox")
      return true;
    if (merge_normalizes && box_text == "cannot normalize: the first page has no width") return true;
  }
  if (merge_adds_footers && (message == "invalid page Resources" || message == "invalid Font resources")) return true;
  return message.starts_with("Failed while loading ") &&
         (message.ends_with(" is not a dictionary") || message.ends_with(" not found") ||
          message.ends_with("expected dictionary object"));
}

template <class T>
void check_run(const char* operation, const Result<T>& result, const fs::path& outputs, std::size_t pages,
               std::size_t expected) {
  const std::string_view name = operation;
  const bool built = name != "Rotate" && name != "Optimize";
  context = std::string(operation) + " (" + options_text + ")";
  if (!result) {
    context += " failed: " + result.error().message();
    check_message(result.error());
  }
  const std::vector<fs::path> written = fs::is_directory(outputs) ? files_in(outputs) : std::vector<fs::path>();
  const bool wrote = fs::is_directory(outputs) ? !written.empty() : fs::exists(outputs);
  if (pages == 0) {
    if (result) found("an operation took a document without pages");
    if (wrote) found("an operation wrote a file from a document without pages");
    return;
  }
  // An encrypted file that opens with the empty password still asks for one where only its
  // document information is read (Insert's page counts): the front end has its row locked. And
  // Merge has a rule of its own.
  if (!result &&
      (result.error().kind() == ErrorKind::PasswordRequired || refused_by_its_rule(name, result.error()))) {
    if (wrote) found("an operation that refused a file wrote one");
    return;
  }
  if (!result) found("an operation refused a document that loads with pages");
  if (!fs::is_directory(outputs)) {
    check_output(outputs, expected, built);
    return;
  }
  // Every file of a directory holds its share; Split's chunks hold the pages between them.
  std::size_t total = 0;
  for (const fs::path& file : written) {
    auto document = load_document(file, std::nullopt);
    if (!document) found("an operation wrote a file the core cannot load");
    const std::size_t own = document->page_count();
    check_output(file, own, built);
    total += own;
  }
  if (total != expected) found("an operation wrote another page count than it took");
}

void run_every_operation(const fs::path& in, std::size_t pages, const fs::path& work, const DrawnOptions& drawn) {
  auto inspected = inspect_document(in, std::nullopt);
  FileInfo row;
  if (inspected) {
    row = *inspected;
  } else {
    row.path = in;
    row.name = "in.pdf";
    row.pages = static_cast<std::uint32_t>(pages);
  }
  if (inspected && inspected->pages != pages) found("inspection counts other pages than loading");

  ExtractOptions extract;
  extract.files = {row};
  extract.output_dir = work / "extract";
  check_run("Extract", extract_batch(extract), extract.output_dir, pages, pages);

  // A chunk per page for a short file; longer ones in four chunks or so, so a run stays quick.
  SplitOptions split;
  split.input = in;
  split.output_dir = work / "split";
  split.split_after =
      pages <= 4 ? SplitMode::every_page() : SplitMode::after_every_n_pages(static_cast<std::uint32_t>(pages / 4));
  check_run("Split", split_document(split), split.output_dir, pages, pages);

  MixOptions mix;
  mix.inputs = {MixInput{row, drawn.pace[0], drawn.reverse[0]}, MixInput{row, drawn.pace[1], drawn.reverse[1]}};
  mix.output = work / "mix.pdf";
  mix.compression = drawn.compression;
  mix.version = drawn.version;
  const Result<std::uint32_t> mixed = mix_documents(mix);
  if (pages > 0 && mixed && *mixed != 2 * pages) found("Mix reports another page count than it wrote");
  check_run("Mix", mixed, mix.output, pages, 2 * pages);

  InsertOptions insert;
  insert.base = in;
  insert.insert = in;
  insert.insert_pages = "1";
  insert.repeat_every_n = drawn.insert_every;
  insert.output = work / "insert.pdf";
  insert.compression = drawn.compression;
  insert.version = drawn.version;
  const auto points = insertion_points(static_cast<std::uint32_t>(pages), insert.repeat_every_n);
  check_run("Insert", insert_pages_every(insert), insert.output, pages, pages + points);

  RotateOptions rotate;
  rotate.files = {row};
  rotate.output_dir = work / "rotate";
  rotate.target = RotationTarget::all_pages();
  check_run("Rotate", rotate_batch(rotate), rotate.output_dir, pages, pages);

  OptimizeJob optimize;
  optimize.input = in;
  optimize.output = work / "optimize.pdf";
  optimize.remove_unused = optimize.compress_streams = optimize.rebuild_structure = true;
  optimize.optimize_images = true;
  check_run("Optimize", optimize_file(optimize), optimize.output, pages, pages);

  MergeOptions merge;
  merge.inputs = {row, row};
  merge.output = work / "merge.pdf";
  merge.acroforms = drawn.forms;
  merge.bookmarks = drawn.bookmarks;
  merge.toc = drawn.toc;
  merge.add_blank_odd = drawn.blank_after_odd;
  merge.add_footer = drawn.footer;
  merge.pages_normalization = drawn.normalization;
  merge.compression = drawn.compression;
  merge.version = drawn.version;
  // The table of contents of two inputs fits on one page; the blank page follows the first input.
  const std::size_t merged_pages =
      2 * pages + (drawn.toc != TocPolicy::DontGenerate ? 1 : 0) + (drawn.blank_after_odd && pages % 2 == 1 ? 1 : 0);
  const Result<std::uint32_t> merged = merge_documents(merge);
  if (pages > 0 && merged && *merged != merged_pages) found("Merge reports another page count than it wrote");
  check_run("Merge", merged, merge.output, pages, merged_pages);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t pages = 0;
  {
    auto document = load_document_from_memory(input, std::nullopt, "fuzz input");
    if (!document) return 0;
    pages = document->page_count();
    input_annotates_tree = annotates_tree(*document);
  }

  const fs::path work = fuzz::scratch_directory() / "run";
  std::error_code ignored;
  fs::remove_all(work, ignored);
  fs::create_directories(work);
  const fs::path in = work / "in.pdf";
  {
    std::ofstream out(in, std::ios::binary);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
  }
  OptionDraw draw(input);
  const DrawnOptions drawn(draw, pages);
  options_text = drawn.text();
  merge_reads_page_boxes = drawn.normalization != PagesNormalization::None || drawn.footer;
  merge_adds_footers = drawn.footer;
  merge_normalizes = drawn.normalization != PagesNormalization::None;
  run_every_operation(in, pages, work, drawn);
  fs::remove_all(work, ignored);
  return 0;
}
