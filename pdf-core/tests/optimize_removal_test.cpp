// The removal switches of Optimize, one at a time and together, on a file that has something
// for each of them.

#include <gtest/gtest.h>

#include <thread>

#include "damaged_fixtures.hpp"
#include "optimize_fixtures.hpp"
#include "pdf_core/optimize.hpp"
#include "pdf_core/reader.hpp"

namespace pdf_core {
namespace {

namespace fs = std::filesystem;

// A two-page file with document information, XMP metadata, annotations (one of them a file
// attachment), a form, page actions, embedded files and associated files, and one orphan.
struct RichFile {
  std::string bytes;
  int page1 = 0, page2 = 0, link = 0, catalog = 0;
};

RichFile rich_file() {
  fixtures::ImagePdf pdf;
  RichFile file;
  const int info = pdf.add_object("<< /Title (Secret title) /Producer (Somebody) >>");
  const int xmp = pdf.add_stream("/Type /Metadata /Subtype /XML", "<x:xmpmeta>DOCUMENT-XMP</x:xmpmeta>");
  const int page_xmp = pdf.add_stream("/Type /Metadata /Subtype /XML", "<x:xmpmeta>PAGE-XMP</x:xmpmeta>");
  const int embedded = pdf.add_stream("/Type /EmbeddedFile", "SECRET-ATTACHMENT-BYTES");
  const int filespec = pdf.add_object("<< /Type /Filespec /F (a.txt) /UF (a.txt) /EF << /F " +
                                      std::to_string(embedded) + " 0 R >> >>");
  const int pinned = pdf.add_stream("/Type /EmbeddedFile", "SECOND-ATTACHMENT-BYTES");
  const int pinned_spec =
      pdf.add_object("<< /Type /Filespec /F (b.txt) /EF << /F " + std::to_string(pinned) + " 0 R >> >>");
  const std::string rect = " /Rect [10 10 60 60] ";
  file.link =
      pdf.add_object("<< /Type /Annot /Subtype /Link" + rect + "/A << /S /URI /URI (https://example.com) >> >>");
  const int attachment = pdf.add_object("<< /Type /Annot /Subtype /FileAttachment" + rect + "/FS " +
                                        std::to_string(pinned_spec) + " 0 R >>");
  const int note = pdf.add_object("<< /Type /Annot /Subtype /Text" + rect + "/Contents (note) >>");
  const int field = pdf.add_object("<< /FT /Tx /T (name) /V (value) >>");
  pdf.add_object("<< /Orphan true >>");
  const std::string ref = " 0 R";
  file.page1 = pdf.add_page({}, "/Metadata " + std::to_string(page_xmp) + ref + " /Annots [" +
                                    std::to_string(file.link) + ref + " " + std::to_string(attachment) + ref +
                                    "] /AA << /O << /S /JavaScript /JS (1) >> >> /AF [" + std::to_string(filespec) +
                                    ref + "]");
  file.page2 = pdf.add_page({}, "/Annots [" + std::to_string(note) + ref + "]");
  file.bytes = pdf.build("/Metadata " + std::to_string(xmp) + ref + " /AcroForm << /Fields [" +
                             std::to_string(field) + ref + "] >> /Names << /EmbeddedFiles << /Names [(a.txt) " +
                             std::to_string(filespec) + ref + "] >> >> /AF [" + std::to_string(filespec) + ref + "]",
                         "/Info " + std::to_string(info) + ref);
  file.catalog = static_cast<int>(load_document_from_memory(file.bytes, std::nullopt)->catalog_ref()->number);
  return file;
}

struct Switches {
  bool metadata = false, unused = false, annotations = false, forms = false, attachments = false;
};

OptimizeJob job_for(const fs::path& input, const fs::path& output, Switches s) {
  OptimizeJob job;
  job.input = input;
  job.output = output;
  job.remove_metadata = s.metadata;
  job.remove_unused = s.unused;
  job.remove_annotations = s.annotations;
  job.remove_forms = s.forms;
  job.remove_attachments = s.attachments;
  return job;
}

const PdfDictionary& dict_of(const PdfDocument& document, int number) {
  return *document.get(ObjectRef{static_cast<std::uint32_t>(number), 0})->as_dictionary();
}

TEST(OptimizeRemoval, EachSwitchRemovesItsItemsAndCountsThem) {
  fixtures::TempDir dir;
  const RichFile file = rich_file();
  const fs::path input = fixtures::write_file(dir / "rich.pdf", file.bytes);
  struct Case {
    std::string name;
    Switches switches;
    std::uint32_t items;
    std::vector<std::string> gone;  // bytes no longer in the output
    std::vector<std::string> kept;  // bytes still in it
  };
  const std::vector<Case> cases = {
      // Info entry and object, the catalog's XMP object and entry, the page's Metadata entry.
      {"metadata", {.metadata = true}, 5, {"Secret title", "DOCUMENT-XMP"}, {"PAGE-XMP", "SECRET-ATTACHMENT"}},
      {"unused", {.unused = true}, 1, {"/Orphan"}, {"Secret title", "SECRET-ATTACHMENT"}},
      {"annotations", {.annotations = true}, 2, {"/Annots"}, {"(note)", "SECRET-ATTACHMENT"}},
      {"forms", {.forms = true}, 2, {"/AcroForm", "/JavaScript"}, {"/FT"}},
      // The name tree, the catalog's and the page's AF, the attachment annotation.
      {"attachments", {.attachments = true}, 4, {"/EmbeddedFiles", "/AF"}, {"SECRET-ATTACHMENT"}},
      // What removing them left unreferenced goes too: both files, their filespec dictionaries, the
      // annotation, and the orphan.
      {"attachments and unused",
       {.unused = true, .attachments = true},
       4 + 6,
       {"SECRET-ATTACHMENT", "SECOND-ATTACHMENT", "/FileAttachment", "/Orphan"},
       {"/Link"}},
      // With the annotations gone first, the attachment step finds no annotation to take; the
      // unused objects are then the page's XMP, both files and their filespec dictionaries, the three
      // annotations, the form field and the orphan.
      {"everything",
       {true, true, true, true, true},
       5 + 2 + 2 + 3 + 10,
       {"Secret title", "DOCUMENT-XMP", "PAGE-XMP", "SECRET-ATTACHMENT", "/Annots", "/AcroForm", "(note)"},
       {"/Catalog"}},
  };
  for (const Case& c : cases) {
    const fs::path output = dir / (c.name + ".pdf");
    auto summary = optimize_file(job_for(input, output, c.switches));
    ASSERT_TRUE(summary) << c.name << ": " << summary.error().message();
    EXPECT_EQ(summary->items_removed, c.items) << c.name;
    EXPECT_TRUE(fixtures::qpdf_check(output).ok) << c.name << fixtures::qpdf_check(output).output;
    const std::string bytes = fixtures::unpacked_bytes(output);
    for (const std::string& text : c.gone) EXPECT_EQ(bytes.find(text), std::string::npos) << c.name << ": " << text;
    for (const std::string& text : c.kept) EXPECT_NE(bytes.find(text), std::string::npos) << c.name << ": " << text;
  }

  // The attachment annotation goes, the link on the same page stays.
  auto output = load_document(dir / "attachments.pdf", std::nullopt);
  ASSERT_TRUE(output);
  const PdfObject* annots = dict_of(*output, file.page1).get("Annots");
  ASSERT_TRUE(annots && annots->is_array());
  ASSERT_EQ(annots->as_array()->size(), 1u);
  EXPECT_EQ(annots->as_array()->front().as_reference(), (ObjectRef{static_cast<std::uint32_t>(file.link), 0}));
  EXPECT_FALSE(dict_of(*output, file.catalog).has("AF"));
}

TEST(OptimizeRemoval, InfoThatIsTheCatalogLosesOnlyTheTrailerEntry) {
  fixtures::TempDir dir;
  fixtures::ImagePdf pdf;
  pdf.add_page({});
  // The catalog is the last object the builder adds: the next number.
  const int catalog = pdf.add_object("null") + 1;
  const fs::path input =
      fixtures::write_file(dir / "in.pdf", pdf.build("", "/Info " + std::to_string(catalog) + " 0 R"));
  auto summary = optimize_file(job_for(input, dir / "out.pdf", {.metadata = true}));
  ASSERT_TRUE(summary) << summary.error().message();
  EXPECT_EQ(summary->items_removed, 1u);
  auto output = load_document(dir / "out.pdf", std::nullopt);
  ASSERT_TRUE(output);
  EXPECT_FALSE(output->trailer.has("Info"));
  EXPECT_NE(output->catalog(), nullptr);
}

// An entry that a removal takes out may name what the pages need: a page, the page tree, the
// catalog, a content stream, the resources. Each removal alone, and all of them together, take
// the entry and leave the object: both pages show as they did, every reference names an object,
// and qpdf finds nothing wrong.
TEST(OptimizeRemoval, EntriesNamingWhatThePagesNeedLeaveItInPlace) {
  const std::vector<std::pair<std::string, Switches>> switch_sets = {
      {"metadata", {.metadata = true}},       {"unused", {.unused = true}},
      {"annotations", {.annotations = true}}, {"forms", {.forms = true}},
      {"attachments", {.attachments = true}}, {"every removal", {true, true, true, true, true}},
  };
  const std::vector<std::string> texts = {"Page 1", "Page 2"};
  for (const fixtures::MisnamedCase& c : fixtures::misnamed_cases()) {
    fixtures::TempDir dir;
    const fs::path input = fixtures::write_file(dir / "in.pdf", fixtures::misnamed_pdf(c.kind));
    ASSERT_EQ(fixtures::page_texts(input), texts) << c.name;
    for (const auto& [name, switches] : switch_sets) {
      SCOPED_TRACE(c.name + ", " + name);
      const fs::path output = dir / (name + ".pdf");
      auto summary = optimize_file(job_for(input, output, switches));
      ASSERT_TRUE(summary) << summary.error().message();
      const auto check = fixtures::qpdf_check(output);
      EXPECT_TRUE(check.ok) << check.output;
      EXPECT_EQ(fixtures::page_texts(output), texts);
      EXPECT_EQ(fixtures::dangling_references(output), 0u);
      auto document = load_document(output, std::nullopt);
      ASSERT_TRUE(document) << document.error().message();
      EXPECT_EQ(document->page_count(), 2u);
      if (switches.metadata) {
        EXPECT_FALSE(document->catalog()->has("Metadata"));
        EXPECT_FALSE(document->trailer.has("Info"));
      }
    }
  }
}

TEST(OptimizeRemoval, PageLoopsReportEveryPageAndStopWhenCancelled) {
  fixtures::TempDir dir;
  const fs::path input = fixtures::write_file(dir / "ten.pdf", fixtures::make_pdf({.pages = 10, .label = "Alpha"}));
  fixtures::ChannelLog log;
  OptimizeJob job = job_for(input, dir / "out.pdf", {.annotations = true});
  job.sender = log.sender();
  ASSERT_TRUE(optimize_file(job));
  std::vector<std::uint64_t> pages;
  for (const auto& event : log.take()) {
    if (const auto* p = std::get_if<event::Pages>(&event)) {
      EXPECT_EQ(p->total, 10u);
      pages.push_back(p->done);
    }
  }
  EXPECT_EQ(pages, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  // A sender that cancels the run when the first page is reported.
  auto [sender, receiver] = bounded_channel<ProgressEvent>(1);
  CancelToken cancel = new_cancel_token();
  std::thread listener([&, receiver = std::move(receiver)]() mutable {
    while (auto event = receiver.recv()) {
      if (std::holds_alternative<event::Pages>(*event)) cancel.cancel();
    }
  });
  job = job_for(input, dir / "cancelled.pdf", {.forms = true});
  job.sender = std::move(sender);
  job.cancel = cancel;
  auto result = optimize_file(job);
  job.sender = ProgressSender();
  listener.join();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), ErrorKind::Cancelled);
  EXPECT_FALSE(fs::exists(dir / "cancelled.pdf"));
}

}  // namespace
}  // namespace pdf_core
