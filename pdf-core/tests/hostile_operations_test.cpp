// Files that careless or hostile writers make, run through every operation: each operation reads
// the same pages, writes files whose page tree is a tree of exactly those pages, refuses a file
// without a readable page by its own rule, and never shows a library's text.

#include <gtest/gtest.h>

#include <functional>

#include "batch_fixtures.hpp"
#include "damaged_fixtures.hpp"
#include "fixtures.hpp"
#include "pdf_core/batch.hpp"
#include "pdf_core/extract.hpp"
#include "pdf_core/insert.hpp"
#include "pdf_core/merge.hpp"
#include "pdf_core/mix.hpp"
#include "pdf_core/optimize.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/rotate.hpp"
#include "pdf_core/split.hpp"

namespace pdf_core {
namespace {

using fixtures::TempDir;

// What one operation made of a file: the files it wrote in order, or its failure text.
struct Ran {
  std::string operation;
  std::vector<fs::path> outputs;
  std::optional<std::string> failure;
};

template <class T>
Ran ran(std::string operation, const Result<T>& result, std::vector<fs::path> outputs) {
  if (!result) return {std::move(operation), {}, result.error().message()};
  return {std::move(operation), std::move(outputs), std::nullopt};
}

std::vector<fs::path> files_in(const fs::path& directory) {
  std::vector<fs::path> files;
  if (!fs::exists(directory)) return files;
  for (const std::string& name : fixtures::file_names(directory)) files.push_back(directory / name);
  return files;
}

// Every operation once on `in`, writing below `dir`; Mix, Insert and Merge take the file twice.
std::vector<Ran> run_every_operation(const fs::path& in, const fs::path& dir) {
  const FileInfo row = fixtures::row(in);
  std::vector<Ran> runs;

  ExtractOptions extract;
  extract.files = {row};
  extract.output_dir = dir / "extract";
  auto extracted = extract_batch(extract);
  runs.push_back(ran("Extract", extracted, files_in(extract.output_dir)));

  SplitOptions split;
  split.input = in;
  split.output_dir = dir / "split";
  split.split_after = SplitMode::every_page();
  auto chunks = split_document(split);
  runs.push_back(ran("Split", chunks, chunks ? *chunks : std::vector<fs::path>()));

  MixOptions mix;
  mix.inputs = {MixInput{row, 1, false}, MixInput{row, 1, false}};
  mix.output = dir / "mix.pdf";
  runs.push_back(ran("Mix", mix_documents(mix), {mix.output}));

  InsertOptions insert;
  insert.base = in;
  insert.insert = in;
  insert.repeat_every_n = 1;
  insert.output = dir / "insert.pdf";
  runs.push_back(ran("Insert", insert_pages_every(insert), {insert.output}));

  RotateOptions rotate;
  rotate.files = {row};
  rotate.output_dir = dir / "rotate";
  rotate.target = RotationTarget::all_pages();
  auto rotated = rotate_batch(rotate);
  runs.push_back(ran("Rotate", rotated, files_in(rotate.output_dir)));

  OptimizeJob optimize;
  optimize.input = in;
  optimize.output = dir / "optimize.pdf";
  optimize.remove_unused = true;
  optimize.compress_streams = true;
  optimize.rebuild_structure = true;
  runs.push_back(ran("Optimize", optimize_file(optimize), {optimize.output}));

  MergeOptions merge;
  merge.inputs = {row, row};
  merge.output = dir / "merge.pdf";
  runs.push_back(ran("Merge", merge_documents(merge), {merge.output}));
  return runs;
}

// What each operation shows of a file whose pages show `texts`, file by file.
std::vector<std::vector<std::string>> expected_outputs(const std::string& operation,
                                                       const std::vector<std::string>& texts) {
  if (operation == "Split") {
    std::vector<std::vector<std::string>> chunks;
    for (const std::string& text : texts) chunks.push_back({text});
    return chunks;
  }
  std::vector<std::string> shown;
  if (operation == "Mix") {
    for (const std::string& text : texts) shown.insert(shown.end(), {text, text});
  } else if (operation == "Insert") {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      shown.push_back(texts[i]);
      if (i + 1 < texts.size()) shown.insert(shown.end(), texts.begin(), texts.end());
    }
  } else if (operation == "Merge") {
    shown = texts;
    shown.insert(shown.end(), texts.begin(), texts.end());
  } else {
    shown = texts;
  }
  return {shown};
}

// The refusal of each operation for a file without a readable page.
std::string expected_refusal(const std::string& operation, const fs::path& in) {
  const std::string name = in.filename().string();
  if (operation == "Extract") return "Failed extracting from " + name + ": input PDF has no pages";
  if (operation == "Split") return "input PDF has no pages";
  if (operation == "Mix") return "mix produced no pages";
  if (operation == "Insert") return "base PDF has no pages";
  if (operation == "Rotate") return "Failed rotating " + name + ": input PDF has no pages: " + in.string();
  if (operation == "Optimize") return "input PDF has no pages: " + in.string();
  return "Failed while loading " + name + ": Invalid page range: no pages selected from " + in.string();
}

// The written file as every reader sees it: qpdf finds nothing wrong and as many pages as the
// core, pdftotext shows `texts`, every reference names an object of the file, and each page of
// the core's reading is a page and nothing else, whose annotations name annotations.
::testing::AssertionResult reads_alike(const fs::path& file, const std::vector<std::string>& texts) {
  const auto check = fixtures::qpdf_check(file);
  if (!check.ok) return ::testing::AssertionFailure() << check.output;
  const std::string qpdf_pages = fixtures::run_command("qpdf --show-npages " + fixtures::shell_quote(file.string()));
  if (qpdf_pages != std::to_string(texts.size()) + "\n") {
    return ::testing::AssertionFailure() << "qpdf counts " << qpdf_pages;
  }
  if (fixtures::page_texts(file) != texts) return ::testing::AssertionFailure() << "pdftotext shows other pages";
  if (const std::size_t dangling = fixtures::dangling_references(file)) {
    return ::testing::AssertionFailure() << dangling << " references name no object";
  }
  auto document = load_document(file, std::nullopt);
  if (!document) return ::testing::AssertionFailure() << document.error().message();
  if (document->page_count() != texts.size()) {
    return ::testing::AssertionFailure() << "the core counts " << document->page_count();
  }
  for (const ObjectRef& page : document->page_refs()) {
    const PdfDictionary* dict = document->get_dictionary(page);
    if (dict->type() != "Page" || dict->has("Kids")) {
      return ::testing::AssertionFailure() << "page " << to_string(page) << " is not only a page";
    }
    const PdfObject* annots = document->resolve(dict->get("Annots"));
    for (const PdfObject& item : annots && annots->is_array() ? *annots->as_array() : PdfArray()) {
      const PdfObject* annotation = document->resolve(item);
      if (!annotation || annotation->is_null()) continue;
      if (!annotation->is_dictionary() || !(annotation->type().empty() || annotation->type() == "Annot")) {
        return ::testing::AssertionFailure() << "an annotation of page " << to_string(page) << " is no annotation";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Every operation on the file: the same pages as the loader reads, or each operation's refusal.
void expect_every_operation_reads(const fixtures::TangleCase& c, const std::string& bytes) {
  TempDir dir;
  const fs::path in = fixtures::write_file(dir / "in.pdf", bytes);
  // The file table, Insert's count and the loaded document agree.
  EXPECT_EQ(fixtures::row(in).pages, c.texts.size());
  EXPECT_EQ(load_metadata(in, std::nullopt).value(), c.texts.size());
  EXPECT_EQ(load_document(in, std::nullopt).value().page_count(), c.texts.size());

  for (const Ran& run : run_every_operation(in, dir.path())) {
    SCOPED_TRACE(run.operation);
    if (c.texts.empty()) {
      EXPECT_EQ(run.failure, expected_refusal(run.operation, in));
      EXPECT_FALSE(fs::exists(run.outputs.empty() ? fs::path() : run.outputs.front()));
      continue;
    }
    EXPECT_EQ(run.failure, std::nullopt);
    const auto expected = expected_outputs(run.operation, c.texts);
    EXPECT_EQ(run.outputs.size(), run.failure ? 0 : expected.size());
    for (std::size_t i = 0; i < std::min(expected.size(), run.outputs.size()); ++i) {
      EXPECT_TRUE(reads_alike(run.outputs[i], expected[i]));
    }
  }
}

TEST(HostileOperations, EveryOperationReadsThePageTreeAlike) {
  for (const fixtures::TangleCase& c : fixtures::tangle_cases()) {
    SCOPED_TRACE(c.name);
    const std::string bytes = fixtures::tangle_pdf(c.kind);
    ASSERT_LT(bytes.size(), 1000u);
    expect_every_operation_reads(c, bytes);
  }
}

// A catalog whose /Pages names a page: the tree that page's parents climb to (as qpdf reads it),
// or the page alone when it has none (as poppler reads it); every output is a tree of those pages.
TEST(HostileOperations, EveryOperationReadsACatalogThatNamesAPage) {
  for (const fixtures::TangleCase& c : fixtures::page_as_tree_cases()) {
    SCOPED_TRACE(c.name);
    expect_every_operation_reads(c, fixtures::tangle_pdf(c.kind));
  }
}

// Fields, outlines, name trees and resources that lead back into themselves: every operation
// takes each once and writes the pages as they show, and so does Merge under every bookmark and
// form-field policy.
TEST(HostileOperations, LoopsInTheDocumentAreWalkedOnce) {
  for (const fixtures::LoopCase& c : fixtures::loop_cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path in = fixtures::write_file(dir / "in.pdf", fixtures::loop_pdf(c.kind));
    const std::vector<std::string> texts = fixtures::page_texts(in);
    ASSERT_EQ(texts.size(), 1u);
    for (const Ran& run : run_every_operation(in, dir.path())) {
      SCOPED_TRACE(run.operation);
      EXPECT_EQ(run.failure, std::nullopt);
      const auto expected = expected_outputs(run.operation, texts);
      ASSERT_EQ(run.outputs.size(), expected.size());
      for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(reads_alike(run.outputs[i], expected[i]));
    }
    // Every bookmark policy with the form-field policy the Merge page starts with, and every
    // form-field policy with the bookmark policy that reads the outline.
    std::vector<std::pair<BookmarksPolicy, AcroFormPolicy>> policies;
    for (const BookmarksPolicy bookmarks : {BookmarksPolicy::Retain, BookmarksPolicy::Discard,
                                            BookmarksPolicy::OneEntry, BookmarksPolicy::RetainOneEntry})
      policies.emplace_back(bookmarks, AcroFormPolicy::MergeFields);
    for (const AcroFormPolicy forms :
         {AcroFormPolicy::MergeRenaming, AcroFormPolicy::Flatten, AcroFormPolicy::DiscardForms})
      policies.emplace_back(BookmarksPolicy::RetainOneEntry, forms);
    for (const auto& [bookmarks, forms] : policies) {
      SCOPED_TRACE(std::to_string(static_cast<int>(bookmarks)) + "/" + std::to_string(static_cast<int>(forms)));
      MergeOptions merge;
      merge.inputs = {fixtures::row(in), fixtures::row(in)};
      merge.output = dir / "policies.pdf";
      merge.overwrite = true;
      merge.bookmarks = bookmarks;
      merge.acroforms = forms;
      const auto merged = merge_documents(merge);
      ASSERT_TRUE(merged.ok()) << merged.error().message();
      EXPECT_TRUE(reads_alike(merge.output, {texts[0], texts[0]}));
    }
  }
}

// The file table's row, Insert's count and the Split summary read the page tree from the file in
// place, a few blocks at a time, without a full load: they count what the loaded document counts,
// however far apart the tree's objects lie, and when the cross-reference table is wrong and the
// objects are found by scanning the file.
TEST(HostileOperations, InspectionCountsThePagesTheLoaderCounts) {
  using fixtures::Layout;
  for (const Layout layout : {Layout::Compact, Layout::Spread, Layout::SpreadStaleTable}) {
    std::vector<fixtures::TangleCase> cases = fixtures::tangle_cases();
    cases.insert(cases.end(), fixtures::page_as_tree_cases().begin(), fixtures::page_as_tree_cases().end());
    for (const fixtures::TangleCase& c : cases) {
      SCOPED_TRACE(c.name + (layout == Layout::Compact  ? ""
                             : layout == Layout::Spread ? ", spread"
                                                        : ", stale table"));
      TempDir dir;
      const fs::path in = fixtures::write_file(dir / "in.pdf", fixtures::tangle_pdf(c.kind, layout));
      const auto loaded = load_document(in, std::nullopt);
      ASSERT_TRUE(loaded.ok()) << loaded.error().message();
      EXPECT_EQ(loaded->page_count(), c.texts.size());
      const auto row = inspect_document(in, std::nullopt);
      ASSERT_TRUE(row.ok()) << row.error().message();
      EXPECT_EQ(row->pages, loaded->page_count());
      EXPECT_EQ(load_metadata(in, std::nullopt).value(), loaded->page_count());
      const auto summary = document_summary(in, std::nullopt);
      ASSERT_TRUE(summary.ok()) << summary.error().message();
      EXPECT_EQ(summary->first, "Pages: " + std::to_string(loaded->page_count()) + ", PDF Version: 1.7");
    }
  }
  // Damaged and oddly numbered files: wherever the loader reads one, inspection agrees with it.
  for (const fixtures::HostileCase& c : fixtures::hostile_cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path in = fixtures::write_file(dir / "in.pdf", fixtures::hostile_pdf(c.kind));
    const auto loaded = load_document(in, std::nullopt);
    if (!loaded.ok()) continue;
    const auto row = inspect_document(in, std::nullopt);
    ASSERT_TRUE(row.ok()) << row.error().message();
    EXPECT_EQ(row->pages, loaded->page_count());
  }
}

// How many direct dictionaries or arrays are nested below the first page's /Deep entry.
int nesting_below(const PdfDocument& document) {
  const PdfObject* value = document.get_dictionary(document.page_refs().at(0))->get("Deep");
  int levels = 0;
  while (value) {
    if (const PdfDictionary* dict = value->as_dictionary()) {
      value = dict->get("A");
    } else if (const PdfArray* array = value->as_array()) {
      value = array->empty() ? nullptr : &array->front();
    } else {
      break;
    }
    ++levels;
  }
  return levels;
}

// Objects nested as deep as qpdf reads them survive every operation on a thread with the stack
// of the core's own threads, whatever the build adds to each stack frame.
TEST(HostileOperations, DeepNestingSurvivesEveryOperationOnAWorkerStack) {
  struct Case {
    int levels;
    bool arrays;
  };
  for (const Case& c : {Case{300, false}, Case{499, false}, Case{499, true}}) {
    SCOPED_TRACE(std::to_string(c.levels) + (c.arrays ? " arrays" : " dictionaries"));
    TempDir dir;
    const fs::path in = fixtures::write_file(dir / "in.pdf", fixtures::deeply_nested_pdf(c.levels, c.arrays));
    ASSERT_TRUE(fixtures::qpdf_check(in).ok);
    std::vector<Ran> runs;
    ASSERT_TRUE(run_on_worker_threads(1, [&] { runs = run_every_operation(in, dir.path()); }));
    ASSERT_EQ(runs.size(), 7u);
    for (const Ran& run : runs) {
      SCOPED_TRACE(run.operation);
      ASSERT_EQ(run.failure, std::nullopt);
      for (const fs::path& output : run.outputs) {
        EXPECT_TRUE(fixtures::qpdf_check(output).ok) << output;
        auto document = load_document(output, std::nullopt);
        ASSERT_TRUE(document.ok()) << document.error().message();
        EXPECT_EQ(nesting_below(*document), c.levels);
      }
    }
  }
}

}  // namespace
}  // namespace pdf_core
