// A file's version is the later of its header's and the one its catalog's /Version names: the
// version the core reads and reports, the one an output's header states, and what decides
// whether an output may pack objects into object streams.
#include <gtest/gtest.h>

#include "document/output_options.hpp"
#include "fixtures.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/save.hpp"

namespace pdf_core {
namespace {

namespace fs = std::filesystem;
using fixtures::catalog_version_of;

TEST(DocumentVersion, IsTheLaterOfTheHeadersAndTheCatalogs) {
  struct Case {
    const char* what;
    std::string header, catalog_entries;
    std::string version;
    std::string kept;  // what an output's catalog still holds as /Version
  };
  const std::vector<Case> cases = {
      {"catalog 1.5 over header 1.4", "1.4", "/Version /1.5", "1.5", ""},
      {"catalog 1.7 over header 1.4", "1.4", "/Version /1.7", "1.7", ""},
      {"catalog 2.0 over header 1.4", "1.4", "/Version /2.0", "2.0", ""},
      {"catalog earlier than the header", "1.7", "/Version /1.4", "1.7", ""},
      {"catalog the same as the header", "1.4", "/Version /1.4", "1.4", ""},
      {"a string, not a name", "1.4", "/Version (1.7)", "1.4", "(1.7)"},
      {"a number, not a name", "1.4", "/Version 1.7", "1.4", "1.7"},
      {"a name of no known version", "1.4", "/Version /1.9", "1.4", "/1.9"},
      {"no /Version", "1.4", "", "1.4", ""},
      {"no /Version, header 1.6", "1.6", "", "1.6", ""},
  };
  fixtures::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Pages enough that object streams make the file shorter where they are allowed.
    const fs::path input = fixtures::write_file(
        dir / "in.pdf", fixtures::make_pdf({.pages = 30, .version = c.header, .catalog_entries = c.catalog_entries}));
    auto summary = document_summary(input, std::nullopt);
    ASSERT_TRUE(summary) << summary.error().message();
    EXPECT_EQ(summary->first, "Pages: 30, PDF Version: " + c.version);

    auto loaded = load_document(input, std::nullopt);
    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_EQ(loaded->version, c.version);
    const bool packs = compare_versions(c.version, "1.5") >= 0;
    EXPECT_EQ(object_streams_allowed(*loaded), packs);

    // Saved as it was loaded, as Optimize saves: the header states the version, and no /Version
    // that says otherwise stays in the catalog.
    const fs::path kept = dir / "kept.pdf";
    ASSERT_TRUE(save_document(*loaded, kept, {}, {}));
    const std::string bytes = fixtures::read_file(kept);
    EXPECT_EQ(bytes.substr(0, 9), "%PDF-" + c.version + "\n");
    EXPECT_EQ(bytes.find("/ObjStm") != std::string::npos, packs);
    EXPECT_EQ(catalog_version_of(kept), c.kept);
    EXPECT_TRUE(fixtures::qpdf_check(kept).ok) << fixtures::qpdf_check(kept).output;

    // The version option states the output's version, whichever way the source stated its own.
    for (const PdfVersion option : {PdfVersion::V1_4, PdfVersion::V2_0}) {
      const std::string text(version_text(option));
      SCOPED_TRACE(text);
      PdfDocument document = *loaded;
      ASSERT_TRUE(apply_output_options(document, Compression::Neutral, option, {}));
      const fs::path chosen = dir / "chosen.pdf";
      ASSERT_TRUE(save_document(document, chosen, {}, {}));
      EXPECT_EQ(fixtures::read_file(chosen).substr(0, 9), "%PDF-" + text + "\n");
      EXPECT_EQ(catalog_version_of(chosen), c.kept);
    }
  }
}

}  // namespace
}  // namespace pdf_core
