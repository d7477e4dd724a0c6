// Files from the world and from fuzzing: whatever qpdf can read, the core loads whole, counts
// alike everywhere and saves as a file that every reader opens again.

#include <gtest/gtest.h>

#include "damaged_fixtures.hpp"
#include "fixtures.hpp"
#include "pdf_core/doc_builder.hpp"
#include "pdf_core/optimize.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/save.hpp"
#include "pdf_core/split.hpp"

namespace pdf_core {
namespace {

using fixtures::TempDir;

std::vector<std::uint32_t> all_pages(const PdfDocument& document) {
  std::vector<std::uint32_t> pages(document.page_count());
  for (std::uint32_t i = 0; i < pages.size(); ++i) pages[i] = i + 1;
  return pages;
}

// The document saved passes qpdf --check and shows these texts.
::testing::AssertionResult saves_showing(const PdfDocument& document, const fs::path& out,
                                         const std::vector<std::string>& texts) {
  if (auto saved = save_document(document, out, new_cancel_token(), {}); !saved) {
    return ::testing::AssertionFailure() << "save failed: " << saved.error().message();
  }
  const auto check = fixtures::qpdf_check(out);
  if (!check.ok) return ::testing::AssertionFailure() << check.output;
  const auto shown = fixtures::page_texts(out);
  if (shown != texts) {
    auto failure = ::testing::AssertionFailure() << "shows";
    for (const auto& text : shown) failure << " [" << text << "]";
    return failure;
  }
  return ::testing::AssertionSuccess();
}

TEST(DamagedInput, ObjectsFoundByRepairAreKept) {
  TempDir dir;
  const fs::path in = fixtures::write_file(dir / "repaired.pdf", fixtures::repaired_xref_pdf());
  auto document = load_document(in, std::nullopt);
  ASSERT_TRUE(document.ok()) << document.error().message();
  EXPECT_TRUE(saves_showing(*document, dir / "saved.pdf", {"Repaired page"}));
  auto built = build_from_pages(*document, {1});
  ASSERT_TRUE(built.ok()) << built.error().message();
  EXPECT_TRUE(saves_showing(*built, dir / "built.pdf", {"Repaired page"}));
}

TEST(DamagedInput, PageTreesReadAlikeEverywhere) {
  for (const fixtures::TreeCase& c : fixtures::tree_cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path in = fixtures::write_file(dir / "tree.pdf", fixtures::tree_pdf(c.shape));
    const auto count = static_cast<std::uint32_t>(c.texts.size());
    // The file table's row, the page count Insert reads and the loaded document agree.
    auto row = inspect_document(in, std::nullopt);
    ASSERT_TRUE(row.ok()) << row.error().message();
    EXPECT_EQ(row->pages, count);
    EXPECT_EQ(load_metadata(in, std::nullopt).value(), count);
    auto document = load_document(in, std::nullopt);
    ASSERT_TRUE(document.ok()) << document.error().message();
    EXPECT_EQ(document->page_count(), count);

    // Saved as loaded (Rotate), built from its pages (Extract), split and optimized: every page,
    // in order, in a file whose page tree is a tree of objects.
    EXPECT_TRUE(saves_showing(*document, dir / "saved.pdf", c.texts));
    auto built = build_from_pages(*document, all_pages(*document));
    ASSERT_TRUE(built.ok()) << built.error().message();
    EXPECT_TRUE(saves_showing(*built, dir / "built.pdf", c.texts));

    SplitOptions split;
    split.input = in;
    split.output_dir = dir / "chunks";
    split.split_after = SplitMode::every_page();
    auto chunks = split_document(split);
    ASSERT_TRUE(chunks.ok()) << chunks.error().message();
    std::vector<std::string> shown;
    for (const fs::path& chunk : *chunks) {
      EXPECT_TRUE(fixtures::qpdf_check(chunk).ok) << chunk;
      for (const std::string& text : fixtures::page_texts(chunk)) shown.push_back(text);
    }
    EXPECT_EQ(shown, c.texts);

    OptimizeJob job;
    job.input = in;
    job.output = dir / "optimized.pdf";
    job.remove_unused = true;
    job.rebuild_structure = true;
    ASSERT_TRUE(optimize_file(job).ok());
    EXPECT_TRUE(fixtures::qpdf_check(job.output).ok);
    EXPECT_EQ(fixtures::page_texts(job.output), c.texts);
  }
}

TEST(DamagedInput, HostileFilesSaveAsReadableFiles) {
  for (const fixtures::HostileCase& c : fixtures::hostile_cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string bytes = fixtures::hostile_pdf(c.kind);
    ASSERT_LT(bytes.size(), 600u);
    const fs::path in = fixtures::write_file(dir / "in.pdf", bytes);
    EXPECT_EQ(inspect_document(in, std::nullopt).value().pages, 1u);
    auto document = load_document(in, std::nullopt);
    ASSERT_TRUE(document.ok()) << document.error().message();
    EXPECT_EQ(document->page_count(), 1u);
    // Both cross-reference forms, each as long as the objects it lists.
    for (const XrefForm form : {XrefForm::Table, XrefForm::Stream}) {
      document->xref_form = form;
      const fs::path out = dir / "out.pdf";
      EXPECT_TRUE(saves_showing(*document, out, {"Page 1"}));
      EXPECT_LT(fs::file_size(out), 1024u);
    }
    auto built = build_from_pages(*document, {1});
    ASSERT_TRUE(built.ok()) << built.error().message();
    EXPECT_TRUE(saves_showing(*built, dir / "built.pdf", {"Page 1"}));
  }
}

// The reproducers themselves, as fuzzing left them: a few dozen bytes each. A file that loads saves
// as a small file with the same pages; one the core refuses is refused as a bad PDF.
TEST(DamagedInput, FixedFuzzReproducersSaveWithTheirPages) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(VINTRELSHEAF_FIXED_PDF_REPRODUCERS)) files.push_back(entry.path());
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    TempDir dir;
    auto document = load_document(file, std::nullopt);
    if (!document) {
      EXPECT_EQ(document.error().kind(), ErrorKind::Pdf) << document.error().message();
      continue;
    }
    for (const XrefForm form : {XrefForm::Table, XrefForm::Stream}) {
      document->xref_form = form;
      const fs::path out = dir / "out.pdf";
      ASSERT_TRUE(save_document(*document, out, new_cancel_token(), {}).ok());
      EXPECT_LT(fs::file_size(out), 64u * 1024);
      auto reread = load_document(out, std::nullopt);
      ASSERT_TRUE(reread.ok()) << reread.error().message();
      EXPECT_EQ(reread->page_count(), document->page_count());
    }
  }
}

TEST(DamagedInput, HostileValuesKeepTheirMeaning) {
  TempDir dir;
  const auto reloaded = [&](fixtures::Hostile kind) {
    auto document = load_document(fixtures::write_file(dir / "in.pdf", fixtures::hostile_pdf(kind)), std::nullopt);
    EXPECT_TRUE(document.ok());
    EXPECT_TRUE(save_document(*document, dir / "out.pdf", new_cancel_token(), {}).ok());
    return load_document(dir / "out.pdf", std::nullopt).value();
  };
  const PdfDocument real = reloaded(fixtures::Hostile::LargeReal);
  const PdfObject* scale = real.get(real.page_refs().at(0))->as_dictionary()->get("VsScale");
  ASSERT_NE(scale, nullptr);
  EXPECT_TRUE(scale->is_real());
  EXPECT_DOUBLE_EQ(*scale->as_number(), 18446744073709551616.0);

  // A stray "#" is part of the name; written back it is escaped like any other delimiter.
  const PdfDocument names = reloaded(fixtures::Hostile::NulNames);
  const PdfDictionary* info = names.resolve(*names.trailer.get("Info"))->as_dictionary();
  ASSERT_NE(info, nullptr);
  for (const char* key : {"A#0", "B#0", "C#0"}) EXPECT_TRUE(info->has(key)) << key;
  EXPECT_NE(fixtures::read_file(dir / "out.pdf").find("/A#230"), std::string::npos);

  // The number a reference names and the object the file holds under it stay one.
  const PdfDocument generations = reloaded(fixtures::Hostile::TwoGenerations);
  EXPECT_EQ(generations.catalog()->type(), "Catalog");
  for (const auto& [ref, object] : generations.objects) EXPECT_EQ(ref.generation, 0) << to_string(ref);

  // The empty name is a key like any other: it keeps its value, and the keys after it keep theirs.
  const PdfDocument empty = reloaded(fixtures::Hostile::EmptyNameKey);
  ASSERT_NE(empty.catalog()->get(""), nullptr);
  EXPECT_EQ(empty.catalog()->get("")->as_integer(), 0);
  EXPECT_EQ(empty.page_count(), 1u);
}

TEST(DamagedInput, StrayHashNamesStillNameTheirImages) {
  TempDir dir;
  const auto drawn = [](const fs::path& path) {
    const std::string listed = fixtures::run_command("pdfimages -list " + fixtures::shell_quote(path.string()));
    std::size_t images = 0;
    for (std::size_t at = listed.find("\n   1 "); at != std::string::npos; at = listed.find("\n   1 ", at + 1))
      ++images;
    return images;
  };
  const fs::path in = fixtures::write_file(dir / "names.pdf", fixtures::stray_hash_names_pdf());
  ASSERT_EQ(drawn(in), 3u);
  auto document = load_document(in, std::nullopt);
  ASSERT_TRUE(document.ok());
  const fs::path out = dir / "out.pdf";
  ASSERT_TRUE(save_document(*document, out, new_cancel_token(), {}).ok());
  EXPECT_EQ(drawn(out), 3u);
  // qpdf warns of the stray "#" in the page's content, as it does for the input; of nothing else.
  EXPECT_EQ(fixtures::qpdf_check(out).output.find("null character"), std::string::npos);
}

// A file without a catalog, and one whose catalog is no object of the file though qpdf reads one
// where the startxref offset leads: the file table refuses both, as every operation does.
TEST(DamagedInput, AFileWithoutACatalogIsRefused) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"rootless", fixtures::scanned_pdf({"1 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"}, "<< >>")},
      {"unlisted catalog", fixtures::unlisted_catalog_pdf()},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    TempDir dir;
    const fs::path in = fixtures::write_file(dir / "in.pdf", bytes);
    EXPECT_EQ(load_document(in, std::nullopt).error().kind(), ErrorKind::Pdf);
    EXPECT_EQ(inspect_document(in, std::nullopt).error().kind(), ErrorKind::Pdf);
    EXPECT_EQ(load_metadata(in, std::nullopt).error().kind(), ErrorKind::Pdf);
  }
}

}  // namespace
}  // namespace pdf_core
