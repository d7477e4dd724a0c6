/*
 * Runs the reader over small PDFs made by the fixtures and checks the document model, page counts,
 * lock states, summaries and error kinds it gives back. One group of tests shares a fixture that
 * writes a plain file, its encrypted variants and two unreadable ones to a temporary directory,
 * then walks tables of file, password and expected outcome. The remaining tests build their input
 * themselves and compare the loaded model with what was written, with a second reading in parts,
 * or with what qpdf says about the same bytes. Lower-level pieces are checked too: seeking in a
 * file read in place, and the text of a modification time.
 */
#include "pdf_core/reader.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <qpdf/Buffer.hh>
#include <qpdf/InputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>

#include "damaged_fixtures.hpp"
#include "document/file_bytes.hpp"
#include "document/qpdf_bridge.hpp"
#include "fixtures.hpp"
#include "pdf_core/paths.hpp"
#include "pdf_core/save.hpp"

namespace pdf_core {
namespace {

using fixtures::Cipher;

// GoogleTest builds a new fixture object for each test, so every test gets its own directory with
// freshly written files and cannot be affected by what another test did to them.
class EncryptedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The four encrypted files are all made from this one plain PDF, which is why the tables below
    // can expect the same 3 pages whatever the cipher or password.
    const std::string plain = fixtures::make_pdf({.pages = 3});
    fixtures::write_file(dir / "plain.pdf", plain);
    fixtures::write_file(dir / "rc4.pdf", fixtures::encrypt_pdf(plain, Cipher::Rc4_40, "user", "owner"));
    fixtures::write_file(dir / "aes128.pdf", fixtures::encrypt_pdf(plain, Cipher::Aes128, "user", "owner"));
    fixtures::write_file(dir / "aes256.pdf", fixtures::encrypt_pdf(plain, Cipher::Aes256, "user", "owner"));
    // An empty user password means the file opens with no password given, while the owner password
    // still exists. Several tests turn on this difference, because not every reading function
    // treats such a file alike.
    fixtures::write_file(dir / "owner_only.pdf", fixtures::encrypt_pdf(plain, Cipher::Aes256, "", "owner"));
    fixtures::write_file(dir / "unsupported.pdf", fixtures::unsupported_encryption_pdf());
    fixtures::write_file(dir / "damaged.pdf", fixtures::damaged_pdf());
  }
  fixtures::TempDir dir;
};

// Loading has to tell four refusals apart: no password given, a wrong one, an encryption it cannot
// handle, and a file it cannot read as a PDF.
TEST_F(EncryptedFiles, LoadingToldApartByPassword) {
  struct Case {
    std::string file;
    std::optional<std::string> password;
    std::optional<ErrorKind> error;  // none: loads with 3 pages
  };
  // A password given for an unencrypted file does no harm, so plain.pdf loads with "anything". For
  // the unsupported file the encryption is reported whether or not a password came along, so a
  // user is not asked for one that could not help. A file that does not exist counts as
  // ErrorKind::Pdf here, the same kind as a damaged one.
  const std::vector<Case> cases = {
      {"plain.pdf", std::nullopt, std::nullopt},
      {"plain.pdf", "anything", std::nullopt},
      {"rc4.pdf", "user", std::nullopt},
      {"rc4.pdf", "owner", std::nullopt},
      {"aes128.pdf", "user", std::nullopt},
      {"aes256.pdf", "user", std::nullopt},
      {"aes256.pdf", "owner", std::nullopt},
      {"rc4.pdf", "wrong", ErrorKind::IncorrectPassword},
      {"aes128.pdf", "wrong", ErrorKind::IncorrectPassword},
      {"aes256.pdf", "wrong", ErrorKind::IncorrectPassword},
      {"aes256.pdf", std::nullopt, ErrorKind::PasswordRequired},
      {"rc4.pdf", std::nullopt, ErrorKind::PasswordRequired},
      {"owner_only.pdf", std::nullopt, std::nullopt},
      {"owner_only.pdf", "owner", std::nullopt},
      {"unsupported.pdf", std::nullopt, ErrorKind::UnsupportedEncryption},
      {"unsupported.pdf", "x", ErrorKind::UnsupportedEncryption},
      {"damaged.pdf", std::nullopt, ErrorKind::Pdf},
      {"missing.pdf", std::nullopt, ErrorKind::Pdf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " / " + c.password.value_or("<none>"));
    auto document = load_document(dir / c.file, c.password);
    if (!c.error) {
      // ASSERT leaves the whole test function, not just this round of the loop, so a case that
      // fails to load also ends the cases after it. It has to come first because the next lines
      // reach into the document.
      ASSERT_TRUE(document.ok()) << document.error().message();
      EXPECT_EQ(document->page_count(), 3u);
      // A loaded document is held decrypted, so nothing may remain that describes the old
      // encryption or the old file layout; a trailer that still named Encrypt would contradict the
      // plain data in the objects.
      EXPECT_FALSE(document->trailer.has("Encrypt"));
      for (const auto& [ref, object] : document->objects) {
        EXPECT_NE(object.type(), "XRef");
        if (const auto* dict = object.as_dictionary()) {
          // With the trailer entry gone, a leftover encryption dictionary can be found only by its
          // shape. Filter alone is common on streams, so the check asks for Filter, O and U
          // together.
          EXPECT_FALSE(dict->has("Filter") && dict->has("O") && dict->has("U"));
        }
      }
    } else {
      ASSERT_FALSE(document.ok());
      EXPECT_EQ(document.error().kind(), *c.error) << document.error().message();
    }
  }
  // The message names the full path and not just the file name, so the comparison builds it from
  // the directory of this run.
  EXPECT_EQ(load_document(dir / "aes256.pdf", std::nullopt).error().message(),
            "password required for encrypted PDF: " + (dir / "aes256.pdf").string());
}

TEST_F(EncryptedFiles, DecryptedContentIsReadable) {
  auto document = load_document(dir / "aes128.pdf", "user");
  ASSERT_TRUE(document.ok());
  // Page references come in page order and count from 0, so pages[1] is the second page and its
  // content must hold the text "(Page 2)".
  const auto pages = document->page_refs();
  const PdfDictionary* page = document->get(pages[1])->as_dictionary();
  // Contents may be held as a reference, so it goes through resolve before it is treated as a
  // stream.
  const PdfObject* contents = document->resolve(*page->get("Contents"));
  ASSERT_NE(contents, nullptr);
  ASSERT_TRUE(contents->is_stream());
  // The search runs over the raw stream data, so it depends on the fixture writing page content
  // uncompressed. Data left encrypted would not contain the text.
  EXPECT_NE(contents->as_stream()->data().find("(Page 2)"), std::string::npos);
}

// Unlike loading, inspection does not fail when a password is missing: it reports the file as
// Locked so that it can still be listed.
TEST_F(EncryptedFiles, InspectionLockStates) {
  struct Case {
    std::string file;
    std::optional<std::string> password;
    LockState lock;
    std::uint32_t pages;
  };
  // The lock state tells whether a needed password was supplied, not whether the pages could be
  // counted. aes256.pdf without a password is Locked with 0 pages, but owner_only.pdf is Locked
  // with 3, because its empty user password lets the pages be read; giving the owner password
  // turns it to Unlocked.
  const std::vector<Case> cases = {
      {"plain.pdf", std::nullopt, LockState::Unencrypted, 3}, {"aes256.pdf", std::nullopt, LockState::Locked, 0},
      {"rc4.pdf", std::nullopt, LockState::Locked, 0},        {"aes256.pdf", "user", LockState::Unlocked, 3},
      {"owner_only.pdf", std::nullopt, LockState::Locked, 3}, {"owner_only.pdf", "owner", LockState::Unlocked, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto info = inspect_document(dir / c.file, c.password);
    ASSERT_TRUE(info.ok()) << info.error().message();
    EXPECT_EQ(info->lock, c.lock);
    EXPECT_EQ(info->pages, c.pages);
    // No page range has been chosen for a freshly inspected file, so its selection equals its page
    // count, and that holds for the 0 pages of a locked file too.
    EXPECT_EQ(info->selected_pages, c.pages);
    EXPECT_EQ(info->name, c.file);
    EXPECT_TRUE(info->page_ranges.empty());
  }
  // A wrong password is an error, while a missing one is the Locked state above. Callers rely on
  // this to tell "ask for a password" from "that password was refused".
  EXPECT_EQ(inspect_document(dir / "aes256.pdf", "wrong").error().kind(), ErrorKind::IncorrectPassword);
  EXPECT_EQ(inspect_document(dir / "unsupported.pdf", std::nullopt).error().kind(), ErrorKind::UnsupportedEncryption);
  EXPECT_EQ(inspect_document(dir / "damaged.pdf", std::nullopt).error().kind(), ErrorKind::Pdf);
  EXPECT_EQ(inspect_document(dir / "missing.pdf", std::nullopt).error().message(),
            "IO error: No such file or directory (os error 2)");
}

TEST_F(EncryptedFiles, PasswordTrialTellsRefusalsApart) {
  // Turns a password trial into something comparable: an empty optional when the trial gave
  // metadata, otherwise the error kind that from_library_error maps the library's own error to.
  auto kind_of = [](MetadataResult result) {
    if (auto* error = std::get_if<LibraryError>(&result)) return std::optional(from_library_error(*error).kind());
    return std::optional<ErrorKind>();
  };
  EXPECT_EQ(kind_of(load_metadata_with_password(dir / "aes128.pdf", "user")), std::nullopt);
  EXPECT_EQ(kind_of(load_metadata_with_password(dir / "aes128.pdf", "nope")), ErrorKind::IncorrectPassword);
  EXPECT_EQ(kind_of(load_metadata_with_password(dir / "unsupported.pdf", "x")), ErrorKind::UnsupportedEncryption);
  // An empty password on an unencrypted file counts as success, like any other password there.
  EXPECT_EQ(kind_of(load_metadata_with_password(dir / "plain.pdf", "")), std::nullopt);
  EXPECT_EQ(kind_of(load_metadata_with_password(dir / "gone.pdf", "x")), ErrorKind::Pdf);

  // The raw trial result is converted to the ordinary Result form here, so ok() and the arrow
  // operator can be used on it.
  auto metadata = metadata_result(load_metadata_with_password(dir / "aes256.pdf", "owner"));
  ASSERT_TRUE(metadata.ok());
  EXPECT_EQ(metadata->pages, 3u);
  // The metadata is moved away in this call, so the page count has to be checked before it.
  drop_metadata(std::move(*metadata));

  // This function yields the page count itself, not a metadata object, hence the direct comparison
  // with 3.
  EXPECT_EQ(*load_metadata(dir / "rc4.pdf", "user"), 3u);
  EXPECT_FALSE(load_metadata(dir / "rc4.pdf", std::nullopt).ok());
}

// The page count follows a stricter rule than loading. Without a password, owner_only.pdf loads
// and is inspected with 3 pages in the tests above, yet here it must answer PasswordRequired.
TEST_F(EncryptedFiles, PageCountOfALockedFileAsksForItsPassword) {
  struct Case {
    std::string file;
    std::optional<std::string> password;
    std::optional<ErrorKind> error;  // none: 3 pages
  };
  const std::vector<Case> cases = {
      {"aes256.pdf", std::nullopt, ErrorKind::PasswordRequired},
      {"rc4.pdf", std::nullopt, ErrorKind::PasswordRequired},
      {"aes256.pdf", "wrong", ErrorKind::IncorrectPassword},
      {"aes256.pdf", "user", std::nullopt},
      {"owner_only.pdf", std::nullopt, ErrorKind::PasswordRequired},
      {"damaged.pdf", std::nullopt, ErrorKind::Pdf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto pages = load_metadata(dir / c.file, c.password);
    if (c.error) {
      ASSERT_FALSE(pages.ok());
      EXPECT_EQ(pages.error().kind(), *c.error);
    } else {
      EXPECT_EQ(pages.value(), 3u);
    }
  }
  EXPECT_EQ(load_metadata(dir / "aes256.pdf", std::nullopt).error().message(),
            "password required for encrypted PDF: " + (dir / "aes256.pdf").string());
}

// A summary pairs a line of text with the lock state. A locked file without a password yields a
// placeholder text and LockState::Locked and is no error; a wrong password is an error, as the
// last check shows.
TEST_F(EncryptedFiles, Summaries) {
  struct Case {
    std::string file;
    std::optional<std::string> password;
    std::string text;
    LockState lock;
  };
  // The "ignored" row expects Unencrypted and not Unlocked: supplying a password must not make a
  // plain file look as if it had been protected.
  const std::vector<Case> cases = {
      {"plain.pdf", std::nullopt, "Pages: 3, PDF Version: 1.7", LockState::Unencrypted},
      {"plain.pdf", "ignored", "Pages: 3, PDF Version: 1.7", LockState::Unencrypted},
      {"aes256.pdf", std::nullopt, "Encrypted PDF — enter password to view details", LockState::Locked},
      {"aes256.pdf", "user", "Pages: 3, PDF Version: 1.7", LockState::Unlocked},
  };
  for (const Case& c : cases) {
    auto summary = document_summary(dir / c.file, c.password);
    ASSERT_TRUE(summary.ok()) << summary.error().message();
    EXPECT_EQ(summary->first, c.text);
    EXPECT_EQ(summary->second, c.lock);
  }
  EXPECT_EQ(document_summary(dir / "aes256.pdf", "bad").error().kind(), ErrorKind::IncorrectPassword);
}

TEST(Reader, SummaryOfATwelvePageFile) {
  fixtures::TempDir dir;
  fixtures::write_file(dir / "twelve.pdf", fixtures::make_pdf({.pages = 12, .version = "1.7"}));
  auto summary = document_summary(dir / "twelve.pdf", std::nullopt);
  ASSERT_TRUE(summary.ok());
  EXPECT_EQ(summary->first, "Pages: 12, PDF Version: 1.7");
}

TEST(Reader, InspectsThroughASymbolicLink) {
  fixtures::TempDir dir;
  fs::create_directory(dir / "real");
  fixtures::write_file(dir / "real" / "target.pdf", fixtures::make_pdf({.pages = 2}));
  // The link has another name than its target, so the checks below can tell whether the path and
  // name come from the link (a.pdf) or from the file it leads to (target.pdf).
  fs::create_symlink(dir / "real" / "target.pdf", dir / "a.pdf");
  auto info = inspect_document(dir / "a.pdf", std::nullopt);
  ASSERT_TRUE(info.ok());
  // The expected path is made canonical as well, because the temporary directory may itself be
  // reached through a link on some systems.
  EXPECT_EQ(info->path, fs::canonical(dir / "real" / "target.pdf"));
  EXPECT_EQ(info->name, "target.pdf");
  EXPECT_EQ(info->pages, 2u);
  EXPECT_EQ(info->size, fs::file_size(dir / "real" / "target.pdf"));
  EXPECT_GT(info->modified_secs, 0u);
  EXPECT_FALSE(info->modified.empty());
}

// Opening a named pipe for reading can wait for a writer that does not come, and /dev/zero has no
// end. A reader that did not check the file type first would hang here instead of failing the
// test.
TEST(Reader, RefusesFilesThatAreNotRegular) {
  fixtures::TempDir dir;
  // Without the pipe the path would be a missing file, which load_document reports as
  // ErrorKind::Pdf, so the test stops if it cannot be made.
  ASSERT_EQ(::mkfifo((dir / "pipe.pdf").c_str(), 0600), 0);
  EXPECT_EQ(load_document(dir / "pipe.pdf", std::nullopt).error().kind(), ErrorKind::Io);
  EXPECT_EQ(inspect_document(dir / "pipe.pdf", std::nullopt).error().kind(), ErrorKind::Io);
  EXPECT_EQ(load_document("/dev/zero", std::nullopt).error().kind(), ErrorKind::Io);
  EXPECT_EQ(load_document(dir.path(), std::nullopt).error().kind(), ErrorKind::Io);
}

// In a PDF a page may leave its rotation, box and resources to the /Pages node above it. The
// loaded model must hold them on each page itself, so code that works on a single page need not
// climb the tree.
TEST(Reader, PagesCarryWhatTheyInherit) {
  auto document = load_document_from_memory(
      fixtures::make_pdf({.pages = 3, .width = 300, .height = 400, .inherit = true, .rotate = 90}), std::nullopt);
  ASSERT_TRUE(document.ok()) << document.error().message();
  const auto pages = document->page_refs();
  ASSERT_EQ(pages.size(), 3u);
  for (const ObjectRef& ref : pages) {
    // All lookups below are made on the page's own dictionary, with no walk to its parent, so they
    // pass only when the values were copied down.
    const PdfDictionary* page = document->get(ref)->as_dictionary();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->get_integer("Rotate"), 90);
    // The box may be a reference as well as a direct array, so it is resolved first. Its third
    // number, index 2, is the right edge, which is 300 for a page 300 wide.
    const PdfObject* box = document->resolve(*page->get("MediaBox"));
    ASSERT_TRUE(box && box->as_array());
    EXPECT_EQ((*box->as_array())[2].as_number(), 300.0);
    EXPECT_TRUE(page->has("Resources"));
  }
}

TEST(Reader, KeepsTheModelFaithful) {
  fixtures::PdfBuilder pdf;
  // Object numbers are handed out in order: the catalog gets 1, the page tree 2 and the page 3.
  // The literal "2 0 R" texts, the lookup of {3, 0} and the expected Root of {1, 0} all depend on
  // this order.
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  // Each entry tries one conversion: #20 in a name becomes a space, an escaped parenthesis loses
  // its backslash, hex digits become bytes, and the box keeps a fraction and a negative number as
  // written instead of being rounded or put in order.
  const int page = pdf.add(
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612.5 -1.25] /Odd#20Name (a\\)b) "
      "/Hex <00FF> /Flag true /Nothing null >>");
  pdf.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.set(catalog, "<< /Type /Catalog /Pages 2 0 R >>");
  auto document = load_document_from_memory(pdf.build(catalog), std::nullopt);
  ASSERT_TRUE(document.ok()) << document.error().message();
  EXPECT_EQ(document->xref_form, XrefForm::Table);
  EXPECT_EQ(document->binary_marker, "\xE2\xE3\xCF\xD3");
  EXPECT_EQ(document->version, "1.7");
  const PdfDictionary* dict = document->get({3, 0})->as_dictionary();
  ASSERT_NE(dict, nullptr);
  EXPECT_EQ(dict->get("Odd Name")->as_string(), "a)b");
  // The length 2 is passed because the first byte is zero; without it the literal would be taken
  // as a C string and end up empty.
  EXPECT_EQ(dict->get("Hex")->as_string(), std::string("\x00\xFF", 2));
  EXPECT_EQ(dict->get("Flag")->as_bool(), true);
  // A null value means the same as no entry in PDF, so the key is expected to be gone and not held
  // with a null object.
  EXPECT_FALSE(dict->has("Nothing"));
  EXPECT_EQ((*dict->get("MediaBox")->as_array())[2].as_number(), 612.5);
  EXPECT_EQ((*dict->get("MediaBox")->as_array())[3].as_number(), -1.25);
  EXPECT_EQ(document->trailer.get_reference("Root"), (ObjectRef{1, 0}));
}

// A modern file of 2,600 objects in object streams: a page, and a chain of small dictionaries
// that each refer to the one before, so that references run across any parts the objects are
// read in.
std::string chained_objects_pdf() {
  fixtures::PdfBuilder pdf;
  // Reserved first so that they get the numbers 1 and 2, which the "2 0 R" texts below rely on.
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  const int content = pdf.add_stream("", fixtures::page_content("Page", 1));
  // The chain starts at the content stream, so the first dictionary also has an existing object to
  // name as its /Previous.
  int previous = content;
  for (int i = 0; i < 2600; ++i) {
    previous = pdf.add("<< /Index " + std::to_string(i) + " /Previous " + std::to_string(previous) + " 0 R >>");
  }
  // The page names the last link through /Last, so the whole chain can be reached from the
  // catalog; a save that leaves out unreachable objects would otherwise drop it.
  const int page = pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " +
                           std::to_string(content) + " 0 R /Last " + std::to_string(previous) + " 0 R >>");
  pdf.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.set(catalog, "<< /Type /Catalog /Pages 2 0 R >>");
  auto document = load_document_from_memory(pdf.build(catalog), std::nullopt);
  // EXPECT is used here because ASSERT returns without a value and cannot stand in a function that
  // returns a string.
  EXPECT_TRUE(document.ok());
  fixtures::TempDir dir;
  // The file that comes out of the builder is saved again with default options to get object
  // streams. The test that uses it first asserts that /ObjStm is there.
  EXPECT_TRUE(save_document(*document, dir / "chain.pdf", {}, {}).ok());
  // The bytes are read into the returned string before the temporary directory is removed at the
  // end of the function.
  return fixtures::read_file(dir / "chain.pdf");
}

// Reading a file in parts, each part through a qpdf instance of its own, gives the document that
// one reading gives, whatever the parts' size: over object streams that span the parts, with a
// password each instance opens with, and for a file whose table qpdf rebuilds as it reads.
TEST(Reader, ReadingInPartsGivesTheDocumentOneReadingGives) {
  struct Case {
    std::string name;
    std::string bytes;
    std::optional<std::string> password;
    bool clean;  // read without a warning, so every part has an instance of its own
    std::vector<std::size_t> parts;
  };
  const std::string chain = chained_objects_pdf();
  // Without object streams in the input, the first two cases would pass while proving nothing
  // about streams that span parts.
  ASSERT_NE(chain.find("/ObjStm"), std::string::npos);
  // The part sizes count objects. For the chain of a little over 2,600 objects, 1000 makes three
  // parts, 2049 makes two and 61 makes more than forty. None of them divides the chain evenly, so
  // the last part is a short one.
  const std::vector<Case> cases = {
      {"object streams", chain, std::nullopt, true, {61, 1000, 2049}},
      {"encrypted", fixtures::encrypt_pdf(chain, Cipher::Aes256, "user", "owner"), "user", true, {61, 2049}},
      {"classic table",
       fixtures::make_pdf({.pages = 12, .outlines = {{"One", 1}, {"Two", 2}}}),
       std::nullopt,
       true,
       {1, 2, 7}},
      {"table rebuilt as read", fixtures::repaired_xref_pdf(), std::nullopt, false, {1, 2}},
  };
  for (const Case& c : cases) {
    // qpdf reads a memory file in place and does not copy it, so the bytes must outlive every
    // instance that open makes. They are shared with the converter for the same reason.
    const auto bytes = std::make_shared<const std::string>(c.bytes);
    std::size_t opened = 0;
    // Opens a fresh qpdf instance over the same bytes with the same password, and counts how often
    // that happens. The count is what shows that the parts really were read separately.
    const auto open = [&] {
      ++opened;
      auto qpdf = make_quiet_qpdf();
      qpdf->processMemoryFile(c.name.c_str(), bytes->data(), bytes->size(),
                              c.password ? c.password->c_str() : nullptr);
      return qpdf;
    };
    // A part size that no object count reaches makes the whole file one part; this reading is the
    // standard the others are held to.
    const auto whole = convert_document(open(), bytes, open, SIZE_MAX);
    ASSERT_TRUE(whole.ok()) << c.name << ": " << whole.error().message();
    for (const std::size_t part : c.parts) {
      SCOPED_TRACE(c.name + ", parts of " + std::to_string(part));
      // The count starts again for each part size, so that the baseline reading and earlier sizes
      // do not add to it.
      opened = 0;
      const auto parts = convert_document(open(), bytes, open, part);
      ASSERT_TRUE(parts.ok()) << parts.error().message();
      EXPECT_EQ(parts->objects, whole->objects);
      EXPECT_EQ(parts->trailer, whole->trailer);
      EXPECT_EQ(parts->version, whole->version);
      EXPECT_EQ(parts->page_refs(), whole->page_refs());
      // The table lists the objects converted and the old file's object streams too.
      if (c.clean) {
        // The division rounds up, as a short last part needs an instance too: 10 objects in parts
        // of 7 give (10 + 6) / 7 = 2. It is a lower bound because more table entries than
        // converted objects may be split up.
        EXPECT_GE(opened, (whole->objects.size() + part - 1) / part);
      }
    }
  }
}

TEST(Reader, StreamDataIsTheFilesRawBytesWhateverSurroundsThem) {
  // Stream data is taken over from the file's bytes where it stands there; dictionaries that
  // hold the keyword themselves, lengths that lie and line ends of every kind must not make
  // the reader take the wrong bytes.
  struct Case {
    std::string name;
    std::string object;    // the stream object's body as written
    std::string expected;  // the raw data a reader sees
  };
  // The data contains the word "stream" itself, so a search for the keyword that ran past the real
  // one would stop inside the data and return too little.
  const std::string data = "BT /F1 12 Tf (stream) Tj ET";
  const std::string length = std::to_string(data.size());
  // The data is 27 bytes long, so the length that is too long claims 67 and runs past the
  // endstream keyword, while the one that is too short claims 5 and would cut the data off inside
  // "BT /F1".
  const std::vector<Case> cases = {
      {"plain", "<< /Length " + length + " >>\nstream\n" + data + "\nendstream", data},
      {"carriage return and line feed", "<< /Length " + length + " >>\nstream\r\n" + data + "\r\nendstream", data},
      {"the keyword inside the dictionary",
       "<< /Note (a stream\nof words) /Length " + length + " >>\nstream\n" + data + "\nendstream", data},
      {"a name that ends in the keyword", "<< /Xstream 1 /Length " + length + " >>\nstream\n" + data + "\nendstream",
       data},
      {"a length too long", "<< /Length " + std::to_string(data.size() + 40) + " >>\nstream\n" + data + "\nendstream",
       data},
      {"a length too short", "<< /Length 5 >>\nstream\n" + data + "\nendstream", data},
      {"empty", "<< /Length 0 >>\nstream\n\nendstream", ""},
  };
  for (const Case& c : cases) {
    fixtures::PdfBuilder pdf;
    const int catalog = pdf.reserve();
    const int pages = pdf.reserve();
    const int content = pdf.add(c.object);
    const int page = pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " +
                             std::to_string(content) + " 0 R >>");
    pdf.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages 2 0 R >>");
    const std::string file = pdf.build(catalog);
    auto document = load_document_from_memory(file, std::nullopt);
    ASSERT_TRUE(document.ok()) << c.name << ": " << document.error().message();
    const PdfStream* stream = document->get({static_cast<std::uint32_t>(content), 0})->as_stream();
    ASSERT_NE(stream, nullptr) << c.name;
    // qpdf, which repairs wrong lengths, is the judge of what the raw data is.
    auto qpdf = make_quiet_qpdf();
    qpdf->processMemoryFile("judge", file.data(), file.size());
    // The raw data is taken as stored, with no filter undone. Its size is passed along when the
    // string is made, since stream data may hold zero bytes.
    const auto judged = qpdf->getObject(content, 0).getRawStreamData();
    const std::string raw(reinterpret_cast<const char*>(judged->getBuffer()), judged->getSize());
    EXPECT_EQ(stream->data(), raw) << c.name;
    // When the length is wrong, qpdf decides where the data ends, and a line end before the
    // keyword may or may not belong to it. For those two cases it is enough that reader and qpdf
    // agree.
    if (c.name != "a length too long" && c.name != "a length too short") {
      EXPECT_EQ(stream->data(), c.expected) << c.name;
    }
    // The dictionary must state the length of the data actually held, not the one the file
    // claimed: the stream that declares 5 has to come out with its repaired size.
    EXPECT_EQ(stream->dict.get_integer("Length"), static_cast<std::int64_t>(stream->data().size())) << c.name;
  }

  // The data of an unencrypted file is not copied stream by stream: two streams lie as far
  // apart in memory as in the file.
  fixtures::PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  const int first = pdf.add_stream("", "first stream's data");
  const int second = pdf.add_stream("", "second stream's data");
  const int page = pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents [" +
                           std::to_string(first) + " 0 R " + std::to_string(second) + " 0 R] >>");
  pdf.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.set(catalog, "<< /Type /Catalog /Pages 2 0 R >>");
  const std::string file = pdf.build(catalog);
  auto document = load_document_from_memory(file, std::nullopt);
  ASSERT_TRUE(document.ok()) << document.error().message();
  // Both views point into memory the document keeps, so they can be used only while the document
  // lives.
  const std::string_view a = document->get({static_cast<std::uint32_t>(first), 0})->as_stream()->data();
  const std::string_view b = document->get({static_cast<std::uint32_t>(second), 0})->as_stream()->data();
  // Copies made one by one would lie at unrelated addresses, so the distance between the two views
  // would not match the distance between the two texts in the file.
  EXPECT_EQ(b.data() - a.data(),
            static_cast<std::ptrdiff_t>(file.find("second stream's") - file.find("first stream's")));
}

// qpdf seeks by what a file says, a stream's /Length past its data above all, so the file
// read in place takes any 64-bit offset: a target past the end reads nothing, one that no offset
// can hold (or one before the start) is refused, and the position stays where it was.
TEST(Reader, SeeksInPlaceTakeAnyOffset) {
  fixtures::TempDir dir;
  // Exactly ten bytes, so the end is at offset 10 and the targets in the table can be worked out
  // by hand.
  const fs::path path = fixtures::write_file(dir / "ten.bin", "0123456789");
  constexpr qpdf_offset_t max = std::numeric_limits<qpdf_offset_t>::max();
  constexpr qpdf_offset_t min = std::numeric_limits<qpdf_offset_t>::min();
  struct Case {
    qpdf_offset_t from;  // the position before the seek
    qpdf_offset_t offset;
    int whence;
    std::optional<qpdf_offset_t> target;  // none: refused
  };
  // The rows come in pairs around each limit. From position 4, max - 4 lands exactly on max and is
  // taken, while max would overflow. From the end at 10, an offset of -10 reaches 0 and is taken,
  // while -11 would give -1 and is refused.
  const std::vector<Case> cases = {
      {4, max, SEEK_CUR, std::nullopt},
      {4, max - 4, SEEK_CUR, max},
      {4, min, SEEK_CUR, std::nullopt},
      {4, -4, SEEK_CUR, 0},
      {4, -5, SEEK_CUR, std::nullopt},
      {0, max, SEEK_END, std::nullopt},
      {0, max - 10, SEEK_END, max},
      {0, min, SEEK_END, std::nullopt},
      {0, -10, SEEK_END, 0},
      {0, -11, SEEK_END, std::nullopt},
      {4, max, SEEK_SET, max},
      {4, min, SEEK_SET, std::nullopt},
      {max, 0, SEEK_CUR, max},
      {max, 1, SEEK_CUR, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + ", " + std::to_string(c.offset) + ", " + std::to_string(c.whence));
    // Each case opens the file anew, so no position is carried over from the case before.
    const InputSourceFile file = open_input_source(path);
    ASSERT_TRUE(file.source);
    InputSource& source = *file.source;
    source.seek(c.from, SEEK_SET);
    if (!c.target) {
      EXPECT_THROW(source.seek(c.offset, c.whence), std::range_error);
      // A refused seek must leave the position alone, or a caller that catches the exception would
      // go on reading from the wrong place.
      EXPECT_EQ(source.tell(), c.from);
      continue;
    }
    source.seek(c.offset, c.whence);
    EXPECT_EQ(source.tell(), *c.target);
    char byte = 0;
    // One byte can be read when the target lies before the end at 10. Beyond it the read returns 0
    // and does not fail, so a target of 0 gives 1 and a target of max gives 0.
    EXPECT_EQ(source.read(&byte, 1), *c.target < 10 ? 1u : 0u);
  }
}

TEST(Reader, ModificationTimeText) {
  // The value is copied into a string before TZ is changed, because the pointer from getenv may no
  // longer hold the old text afterwards.
  const char* old_tz = std::getenv("TZ");
  const std::string saved = old_tz ? old_tz : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  struct Case {
    std::int64_t seconds;
    std::string text;
  };
  // The rows cover the turns of a 12-hour clock: half past midnight is 12:30 AM and not 0:30, noon
  // is 12 PM, and 15:07:09 becomes 3:07:09. Day and hour have no leading zero, minutes and seconds
  // do.
  const std::vector<Case> cases = {
      {1709651229, "March 5, 2024, 3:07:09 PM"},
      {1704069000, "January 1, 2024, 12:30:00 AM"},
      {1704110400, "January 1, 2024, 12:00:00 PM"},
      {1704153599, "January 1, 2024, 11:59:59 PM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_modified_time(std::chrono::system_clock::time_point(std::chrono::seconds(c.seconds))), c.text);
  }
  // A file whose time is not known gets an empty text and no placeholder date.
  EXPECT_EQ(format_modified_time(std::nullopt), "");
  // An unset TZ and an empty one mean different things, so the variable is removed if it was not
  // there before. The checks above are EXPECTs, which do not leave the function, so a failed one
  // does not skip this step.
  if (old_tz) ::setenv("TZ", saved.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace pdf_core
