/*
 * Saves PDF documents built in memory and judges the result by searching the raw bytes, running
 * qpdf over the file, and loading it back to compare objects. The builders make documents of known
 * object count and compressibility, which steers a save into the standard form or into object
 * streams. Two routes to disk are covered: save_document takes a whole document, while
 * StreamedSave is fed object by object through stream_out and ends in finish and put_in_place.
 * After a cancel or failure the directory listing must show nothing new. The last tests work in
 * memory on apply_output_options, StreamDecoder and remove_outlines.
 */
#include "pdf_core/save.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "document/output_options.hpp"
#include "fixtures.hpp"
#include "pdf_core/doc_builder.hpp"
#include "pdf_core/durable.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/stream_codec.hpp"

namespace pdf_core {
namespace {

// A document of `count` small objects hanging off one page, so the object count is exact.
PdfDocument document_with_objects(std::size_t count, std::string version) {
  PdfDocument document;
  document.version = std::move(version);
  // Numbers 1 to 4 are taken by the fixed objects, so tests can reach the catalog, page tree, page
  // and content stream by number.
  const ObjectRef catalog{1, 0}, tree{2, 0}, page{3, 0}, content{4, 0};
  PdfArray extras;
  // Adds the objects from 5 up to and including `count`: a count of 50 adds 46 to the fixed four.
  // A count of 4 adds none, and a smaller one still gives four objects.
  for (std::size_t i = 5; i <= count; ++i) {
    const ObjectRef ref{static_cast<std::uint32_t>(i), 0};
    document.set(ref, PdfDictionary{{"Index", PdfObject::integer(static_cast<std::int64_t>(i))}});
    extras.emplace_back(ref);
  }
  PdfStream stream;
  // This content draws the text "Page 1", which the page_texts checks look for to prove that the
  // saved page still finds its content stream.
  stream.set_data(fixtures::page_content("Page", 1));
  document.set(content, std::move(stream));
  document.set(
      page,
      PdfDictionary{
          {"Type", PdfObject::name("Page")},
          {"Parent", tree},
          {"MediaBox",
           PdfArray{PdfObject::integer(0), PdfObject::integer(0), PdfObject::integer(612), PdfObject::integer(792)}},
          {"Contents", content},
          {"Resources",
           PdfDictionary{{"Font", PdfDictionary{{"F1", PdfDictionary{{"Type", PdfObject::name("Font")},
                                                                     {"Subtype", PdfObject::name("Type1")},
                                                                     {"BaseFont", PdfObject::name("Helvetica")}}}}}}},
          {"Extras", std::move(extras)}});
  document.set(tree, PdfDictionary{{"Type", PdfObject::name("Pages")},
                                   {"Kids", PdfArray{PdfObject(page)}},
                                   {"Count", PdfObject::integer(1)}});
  document.set(catalog, PdfDictionary{{"Type", PdfObject::name("Catalog")}, {"Pages", tree}});
  document.trailer.set("Root", catalog);
  return document;
}

// The smallest of documents: a catalog, a page tree, one page and its content (a line).
PdfDocument bare_document(std::string version) {
  PdfDocument document;
  document.version = std::move(version);
  const ObjectRef catalog{1, 0}, tree{2, 0}, page{3, 0}, content{4, 0};
  PdfStream stream;
  // Draws no text, so the page needs no font resources and page_texts gives an empty string for
  // it.
  stream.set_data("0 0 m 612 792 l S");
  document.set(content, std::move(stream));
  document.set(page, PdfDictionary{{"Type", PdfObject::name("Page")},
                                   {"Parent", tree},
                                   {"MediaBox", PdfArray{PdfObject::integer(0), PdfObject::integer(0),
                                                         PdfObject::integer(612), PdfObject::integer(792)}},
                                   {"Contents", content}});
  document.set(tree, PdfDictionary{{"Type", PdfObject::name("Pages")},
                                   {"Kids", PdfArray{PdfObject(page)}},
                                   {"Count", PdfObject::integer(1)}});
  document.set(catalog, PdfDictionary{{"Type", PdfObject::name("Catalog")}, {"Pages", tree}});
  document.trailer.set("Root", catalog);
  return document;
}

// `count` objects (or the bare document) as loaded from a file: one in the standard form with a
// classic table, or one with object streams and a cross-reference stream.
PdfDocument loaded_with_objects(std::size_t count, const std::string& version, bool from_object_streams, bool bare) {
  // With `bare` set the count is ignored, so the caller has to pass 4, the number of objects a
  // bare document holds.
  PdfDocument document = bare ? bare_document(version) : document_with_objects(count, version);
  document.xref_form = from_object_streams ? XrefForm::Stream : XrefForm::Table;
  const std::string file =
      fixtures::written_in(document, from_object_streams ? FileForm::ObjectStreams : FileForm::Standard);
  // Guards the setup: a case labelled as coming from object streams must have been written with
  // them, even at version 1.4. The search works on raw bytes because the dictionary of an object
  // stream is plain text even where its data is compressed.
  EXPECT_EQ(file.find("/ObjStm") != std::string::npos, from_object_streams);
  auto loaded = load_document_from_memory(file, std::nullopt);
  EXPECT_TRUE(loaded.ok());
  // ASSERT macros return void and cannot be used in a function that returns a value, so a failed
  // load is recorded above and an empty document is returned. The caller's assertion on the object
  // count then stops the test.
  return loaded ? std::move(*loaded) : PdfDocument{};
}

// Object streams whatever the object count, whenever they make the file shorter; compressed
// cross-reference streams. The sizes before are what the save wrote when it packed only
// documents of 2,000 objects or more and left its cross-reference streams uncompressed, and what
// it wrote then when told to pack.
TEST(Save, ObjectStreamsWheneverTheyMakeTheFileShorter) {
  // One source document and the bounds on its save. `before` and `packed_before` are upper limits
  // in bytes, `packed` says whether the output must contain object streams, and a `packed_before`
  // of 0 doubles as the mark that the version rules them out.
  struct Case {
    std::size_t objects;
    std::string version;
    bool from_object_streams;
    std::uint64_t before;
    std::uint64_t packed_before;  // 0: the version allows no object streams
    bool packed;
    bool bare = false;
  };
  // The counts 1999 and 2001 lie on either side of the 2,000 objects named above. At 1999 objects,
  // version 1.7 and a classic table, the limit falls from 122924 bytes to 29702 because the save
  // must now pack; at 2001 both limits are already 29864.
  const std::vector<Case> cases = {
      // The bare document is too small to gain from an object stream; four objects with a page's
      // resources gain from one against a classic table, not against a cross-reference stream.
      {4, "1.7", false, 415, 447, false, true}, {4, "1.7", true, 402, 447, false, true},
      {4, "1.4", true, 402, 0, false, true},    {4, "1.7", false, 517, 519, true},
      {4, "1.7", true, 504, 519, false},        {5, "1.4", false, 570, 0, false},
      {5, "1.4", true, 544, 0, false},          {5, "1.7", false, 570, 538, true},
      {5, "1.7", true, 544, 538, true},         {50, "1.4", false, 3126, 0, false},
      {50, "1.4", true, 2516, 0, false},        {50, "1.7", false, 3126, 1195, true},
      {50, "1.7", true, 2516, 1195, true},      {1999, "1.4", false, 122924, 0, false},
      {1999, "1.4", true, 96979, 0, false},     {1999, "1.7", false, 122924, 29702, true},
      {1999, "1.7", true, 96979, 29702, true},  {2001, "1.4", false, 123050, 0, false},
      {2001, "1.4", true, 97079, 0, false},     {2001, "1.7", false, 29864, 29864, true},
      {2001, "1.7", true, 29864, 29864, true},
  };
  fixtures::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.objects) + (c.bare ? " bare" : "") + " objects, " + c.version +
                 (c.from_object_streams ? ", from object streams" : ", from a classic table"));
    const PdfDocument document = loaded_with_objects(c.objects, c.version, c.from_object_streams, c.bare);
    // The loaded document counts only the real objects: the object streams and cross-reference
    // stream that carried them in the file are not among them. Later checks use the count as the
    // number of the last object, so a mismatch has to stop here.
    ASSERT_EQ(document.objects.size(), c.objects);
    EXPECT_EQ(object_streams_allowed(document), c.packed_before > 0);
    const fs::path out = dir / "out.pdf";
    ASSERT_TRUE(save_document(document, out, new_cancel_token(), {}).ok());
    const std::string bytes = fixtures::read_file(out);
    EXPECT_EQ(bytes.find("/ObjStm") != std::string::npos, c.packed);
    EXPECT_LE(bytes.size(), c.before);
    if (c.packed) {
      EXPECT_LE(bytes.size(), c.packed_before);
    }
    // The save took the shorter of the two forms the version allows.
    const std::size_t standard = fixtures::written_in(document, FileForm::Standard).size();
    // Both forms are written out in full to get their real lengths, and the save must match the
    // shorter one to the byte. Under a version that forbids object streams the packed length is
    // left out of the comparison, even if it is smaller.
    const std::size_t packed = fixtures::written_in(document, FileForm::ObjectStreams).size();
    EXPECT_EQ(bytes.size(), c.packed_before > 0 ? std::min(standard, packed) : standard);
    // The rest of the form as it was: the header, the marker, a classic table for a classic file
    // in the standard form; compressed cross-reference streams but for the smallest files.
    EXPECT_EQ(bytes.substr(0, 15), "%PDF-" + c.version + "\n%\xBB\xAD\xC0\xDE\n");
    // A classic table needs both conditions: packed objects can be located only through a
    // cross-reference stream, and a source that had such a stream keeps it. Fifty objects at 1.4
    // from object streams are therefore written unpacked, yet without a classic table.
    const bool classic = !c.packed && !c.from_object_streams;
    EXPECT_EQ(bytes.find("\nxref\n0 ") != std::string::npos, classic);
    if (!classic && c.objects >= 50) {
      EXPECT_NE(bytes.find("/DecodeParms<</Columns"), std::string::npos);
    }
    // The file ends right at the marker, with no newline after it.
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "%%EOF");
    const auto check = fixtures::qpdf_check(out);
    EXPECT_TRUE(check.ok) << check.output;
    auto reloaded = load_document(out, std::nullopt);
    ASSERT_TRUE(reloaded.ok()) << reloaded.error().message();
    EXPECT_EQ(reloaded->objects.size(), c.objects);
    EXPECT_EQ(*reloaded->get({3, 0}), *document.get({3, 0}));
    // With four objects this is the content stream, with more it is the last Index dictionary, so
    // both kinds of object get compared after the round trip.
    const ObjectRef last{static_cast<std::uint32_t>(c.objects), 0};
    EXPECT_EQ(*reloaded->get(last), *document.get(last));
    EXPECT_EQ(fixtures::page_texts(out), std::vector<std::string>{c.bare ? "" : "Page 1"});
    // A cancelled save leaves the output as it was, and nothing beside it.
    CancelToken cancelled = new_cancel_token();
    // The token is cancelled before the save starts, and the output path already holds the good
    // file from above, so any byte written to it or any leftover temporary file would show.
    cancelled.cancel();
    EXPECT_EQ(save_document(document, out, cancelled, {}).error().message(), "Operation cancelled.");
    EXPECT_EQ(fixtures::read_file(out), bytes);
    EXPECT_EQ(dir.file_names(), std::vector<std::string>{"out.pdf"});
  }
}

TEST(Save, VersionsCompareBytewiseThenByLength) {
  // The text is compared, not the number: "1.10" and "1.5" first differ at their third byte, where
  // '1' is below '5', so "1.10" counts as the older version. "1" is a prefix of "1.5" and the
  // shorter one sorts first.
  EXPECT_LT(compare_versions("1.10", "1.5"), 0);
  EXPECT_LT(compare_versions("1.4", "1.5"), 0);
  EXPECT_EQ(compare_versions("1.5", "1.5"), 0);
  EXPECT_GT(compare_versions("2.0", "1.5"), 0);
  EXPECT_LT(compare_versions("1", "1.5"), 0);
  struct Case {
    std::string version;
    bool allowed;
  };
  // The limit of 1.5 is inclusive, and it uses the same bytewise order, which is why "1.10" is
  // turned away here.
  for (const Case& c : std::vector<Case>{{"1.4", false}, {"1.5", true}, {"1.10", false}, {"2.0", true}}) {
    EXPECT_EQ(object_streams_allowed(document_with_objects(5, c.version)), c.allowed) << c.version;
  }
}

TEST(Save, FileFormOfACreatedDocument) {
  fixtures::TempDir dir;
  PdfDocument document = document_with_objects(10, "1.4");
  // The options raise the version from 1.4 to 1.5. Without that step the save could use no object
  // stream, and the checks below would fail.
  ASSERT_TRUE(apply_output_options(document, Compression::Neutral, PdfVersion::V1_5, {}).ok());
  const fs::path out = dir / "created.pdf";
  ASSERT_TRUE(save_document(document, out, new_cancel_token(), {}).ok());
  const std::string bytes = fixtures::read_file(out);
  EXPECT_EQ(bytes.substr(0, 15), "%PDF-1.5\n%\xBB\xAD\xC0\xDE\n");
  EXPECT_NE(bytes.find("/Type/XRef"), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 5), "%%EOF");
  // Ten objects, nine of them in the object stream numbered 11, and the cross-reference stream
  // itself, numbered 12.
  EXPECT_NE(bytes.find("/Type/ObjStm/N 9/"), std::string::npos);
  // Size is one more than the highest object number, 12 + 1. The one object of the ten left out of
  // the object stream is content stream 4, since a stream cannot be stored inside another stream.
  EXPECT_NE(bytes.find("/Size 13"), std::string::npos);
  EXPECT_TRUE(fixtures::qpdf_check(out).ok);
}

// In the standard form, as a version below 1.5 keeps them.
TEST(Save, LoadedClassicFilesKeepAClassicTable) {
  fixtures::TempDir dir;
  auto document = load_document_from_memory(fixtures::make_pdf({.pages = 2, .version = "1.4"}), std::nullopt);
  ASSERT_TRUE(document.ok());
  const fs::path out = dir / "classic.pdf";
  // A default token and a default sender are enough for a save that nobody cancels or watches.
  ASSERT_TRUE(save_document(*document, out, {}, {}).ok());
  const std::string bytes = fixtures::read_file(out);
  EXPECT_NE(bytes.find("\nxref\n0 "), std::string::npos);
  EXPECT_NE(bytes.find("trailer\n<</Size "), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 5), "%%EOF");
  const auto check = fixtures::qpdf_check(out);
  EXPECT_TRUE(check.ok) << check.output;
  EXPECT_EQ(fixtures::page_texts(out), (std::vector<std::string>{"Page 1", "Page 2"}));
}

TEST(Save, StrangeValuesSurviveARoundTrip) {
  fixtures::TempDir dir;
  PdfDocument document = document_with_objects(5, "1.7");
  // The pointer leads into the document itself, so the values set below are part of what gets
  // saved and also serve as the expected values later.
  PdfDictionary* page = document.get({3, 0})->as_dictionary();
  // The key has a space, a "#" and parentheses, which a name must escape. The length of 11 is one
  // more than the ten characters spelled out, so the literal's closing zero byte belongs to the
  // value too.
  page->set("Odd Name#(x)", PdfObject::string(std::string("a(b)c\\d\n\x01\xFF", 11)));
  // The explicit length is needed because the literal starts with a zero byte, which would
  // otherwise end the string at once.
  page->set("Binary", PdfObject::string(std::string("\x00\x01\x02\x03\xFE\xFF", 6)));
  // PDF numbers have no exponent notation, so small and large reals have to be written out in
  // plain decimals. 0.000123 has no exact double, so it comes back equal only if enough digits are
  // written.
  page->set("Real", PdfObject::real(0.000123));
  page->set("Big", PdfObject::real(123456789.25));
  page->set("Negative", PdfObject::integer(-42));
  page->set("Flag", PdfObject::boolean(false));
  // Whole reals beyond what readers hold as integers.
  page->set("Huge", PdfObject::real(18446744073709551616.0));
  // -30000000000 is outside the 32-bit integer range but inside the 64-bit one; the value above, 2
  // to the power 64, is outside both. Each is exact as a double, so equality is a fair demand
  // after the round trip.
  page->set("Whole", PdfObject::real(-3e10));
  const fs::path out = dir / "values.pdf";
  ASSERT_TRUE(save_document(document, out, {}, {}).ok());
  EXPECT_TRUE(fixtures::qpdf_check(out).ok) << fixtures::qpdf_check(out).output;
  auto reloaded = load_document(out, std::nullopt);
  ASSERT_TRUE(reloaded.ok());
  const PdfDictionary* back = reloaded->get({3, 0})->as_dictionary();
  // The odd key is looked up in its unescaped form, so this checks the escaping of keys as well as
  // of values.
  for (const char* key : {"Odd Name#(x)", "Binary", "Real", "Big", "Negative", "Flag", "Huge", "Whole"}) {
    ASSERT_NE(back->get(key), nullptr) << key;
    EXPECT_EQ(*back->get(key), *page->get(key)) << key;
  }
}

TEST(Save, NamesAreWrittenWithTheirEscapes) {
  struct Case {
    std::string name;
    std::string written;
  };
  // Bytes that may not stand in a name become "#" and two upper-case hex digits. "/A#230" reads
  // back as "#23", which is "#", followed by a plain "0", and the UTF-8 letters at the end are
  // escaped byte by byte.
  const std::vector<Case> cases = {
      {"Im1", "/Im1"},
      {"Im#G2", "/Im#23G2"},  // a "#" of the name itself is escaped, never taken as one
      {"A#0", "/A#230"},
      {std::string("A\0B", 3), "/A#00B"},
      {"two words", "/two#20words"},
      {"(x)/[y]", "/#28x#29#2F#5By#5D"},
      {"\xC3\xA9t\xC3\xA9", "/#C3#A9t#C3#A9"},
  };
  for (const Case& c : cases) {
    std::string out;
    serialize_object(PdfObject::name(c.name), out);
    EXPECT_EQ(out, c.written);
  }
  // The empty name is a bare "/": a regular token after it stands apart, or it would become the name.
  std::string out;
  // Each empty name is followed by a different kind of token. The integer and the boolean need a
  // space before them, while a name or an array starts with a delimiter of its own and follows
  // directly, as in "//A" and "/[]".
  serialize_object(PdfArray{PdfObject::name(""), PdfObject::integer(0), PdfObject::name(""), PdfObject::name("A"),
                            PdfObject::name(""), PdfObject::boolean(true), PdfObject::name(""), PdfArray{}},
                   out);
  EXPECT_EQ(out, "[/ 0//A/ true/[]]");
}

TEST(Save, CrossReferenceSectionFollowsTheObjectsPresent) {
  fixtures::TempDir dir;
  for (const XrefForm form : {XrefForm::Table, XrefForm::Stream}) {
    SCOPED_TRACE(form == XrefForm::Table ? "table" : "stream");
    PdfDocument document = document_with_objects(4, "1.7");
    // This form matters only if the save does not pack: packed objects bring a cross-reference
    // stream with them, whatever is asked for here.
    document.xref_form = form;
    // A number far beyond the other four leaves a gap of almost five million. At the 20 bytes of a
    // classic table entry, listing the gap would take about 100 MB.
    const ObjectRef far{5'000'000, 0};
    document.set(far, PdfObject::integer(7));
    document.get({3, 0})->as_dictionary()->set("Far", far);
    const fs::path out = dir / "far.pdf";
    ASSERT_TRUE(save_document(document, out, new_cancel_token(), {}).ok());
    // Leaves room for the five objects and a section that lists only the numbers in use, but for
    // nothing that grows with the highest number.
    EXPECT_LT(fs::file_size(out), 2048u);
    const auto check = fixtures::qpdf_check(out);
    EXPECT_TRUE(check.ok) << check.output;
    auto reloaded = load_document(out, std::nullopt);
    ASSERT_TRUE(reloaded.ok()) << reloaded.error().message();
    // Follows the reference from the page instead of asking for the number directly, so both the
    // reference and its cross-reference entry have to be right.
    const PdfObject* value = reloaded->resolve(*reloaded->get({3, 0})->as_dictionary()->get("Far"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->as_integer(), 7);
  }
}

TEST(Save, OneObjectPerNumber) {
  fixtures::TempDir dir;
  PdfDocument document = document_with_objects(4, "1.7");
  // Same number as the content stream but another generation: the document holds both, while a
  // cross-reference section has one entry per number. Generation 0 has to win, since the page's
  // Contents points to it and the page text would otherwise be lost.
  document.set({4, 1}, PdfObject::integer(9));
  const fs::path out = dir / "out.pdf";
  ASSERT_TRUE(save_document(document, out, new_cancel_token(), {}).ok());
  const std::string bytes = fixtures::read_file(out);
  EXPECT_NE(bytes.find("4 0 obj"), std::string::npos);
  EXPECT_EQ(bytes.find("4 1 obj"), std::string::npos);
  EXPECT_EQ(fixtures::page_texts(out), std::vector<std::string>{"Page 1"});
}

TEST(Save, DocumentsNoReaderCouldOpenAreRefused) {
  struct Case {
    std::string name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*damage)(PdfDocument&);
    std::string error;
  };
  const std::string no_catalog = "cannot write a PDF without a catalog and its page tree";
  const std::vector<Case> cases = {
      {"no Root", [](PdfDocument& d) { d.trailer.remove("Root"); }, no_catalog},
      {"Root names nothing",
       [](PdfDocument& d) {
         // The trailer keeps its Root reference, which now leads to no object; the case before it
         // removes the reference itself.
         d.objects.erase({1, 0});
       },
       no_catalog},
      {"no page tree", [](PdfDocument& d) { d.catalog()->remove("Pages"); }, no_catalog},
      {"page tree missing",
       [](PdfDocument& d) {
         // The catalog still names 2 0 as its Pages, so the check has to follow the reference and
         // not just look for the key.
         d.objects.erase({2, 0});
       },
       no_catalog},
      {"number beyond the format",
       [](PdfDocument& d) {
         // This is the largest 32-bit value. The Size entry of a cross-reference section is the
         // highest number plus one, which would no longer fit in 32 bits.
         d.set({4'294'967'295u, 0}, PdfObject::null());
       },
       "cannot write a PDF with object numbers above 8388607"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::TempDir dir;
    PdfDocument document = document_with_objects(4, "1.7");
    c.damage(document);
    auto saved = save_document(document, dir / "out.pdf", new_cancel_token(), {});
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message(), c.error);
    // A refusal leaves no temporary file either.
    EXPECT_TRUE(dir.file_names().empty());
  }
}

TEST(Save, AStaleTemporaryFileOfTheUserSurvives) {
  fixtures::TempDir dir;
  // These are the names a simple scheme would use for its temporary file: "x.tmp" for the output
  // "x", or for "x.pdf" with its extension replaced, and "x.pdf.tmp" with the suffix appended. The
  // save's own temporary files end in ".tmp" as well, so it has to choose a name that is not
  // taken.
  fixtures::write_file(dir / "x.tmp", "mine");
  fixtures::write_file(dir / "x.pdf.tmp", "mine too");
  PdfDocument document = document_with_objects(5, "1.7");
  ASSERT_TRUE(save_document(document, dir / "x.pdf", {}, {}).ok());
  ASSERT_TRUE(save_document(document, dir / "x", {}, {}).ok());
  EXPECT_EQ(fixtures::read_file(dir / "x.tmp"), "mine");
  EXPECT_EQ(fixtures::read_file(dir / "x.pdf.tmp"), "mine too");
  EXPECT_EQ(dir.file_names(), (std::vector<std::string>{"x", "x.pdf", "x.pdf.tmp", "x.tmp"}));
}

TEST(Save, AFailedSaveLeavesNothingBehind) {
  fixtures::TempDir dir;
  PdfDocument document = document_with_objects(5, "1.7");
  // The save does not create missing parent directories; it reports an I/O error.
  auto missing_dir = save_document(document, dir / "no" / "such" / "out.pdf", {}, {});
  ASSERT_FALSE(missing_dir.ok());
  EXPECT_EQ(missing_dir.error().kind(), ErrorKind::Io);
  CancelToken cancelled = new_cancel_token();
  cancelled.cancel();
  EXPECT_EQ(save_document(document, dir / "out.pdf", cancelled, {}).error().message(), "Operation cancelled.");
  EXPECT_TRUE(dir.file_names().empty());
}

// Every flush a save asks for, with what the output path held at that moment.
struct SyncRecord {
  SyncTarget target;
  fs::path path;
  // The first 8 bytes of the output file, or empty if the file did not exist yet. That is enough
  // to tell the old content from a new PDF header.
  std::string output_then;
  bool operator==(const SyncRecord&) const = default;
};

// Installs a sync observer for as long as it lives and collects what it is told. The observer
// holds `this`, so a recorder must stay where it was built, and since its destructor clears the
// observer, two of them must not be alive at once.
class RecordedSyncs {
 public:
  explicit RecordedSyncs(fs::path output) {
    set_sync_observer([this, output = std::move(output)](SyncTarget target, const fs::path& path) {
      // Runs inside the save, at the moment of the flush. Reading the output here is what tells
      // whether the rename has already happened.
      records.push_back({target, path, fs::exists(output) ? fixtures::read_file(output).substr(0, 8) : ""});
    });
  }
  // Without this a later save would call into a recorder that no longer exists.
  ~RecordedSyncs() { set_sync_observer({}); }
  std::vector<SyncRecord> records;
};

// Replacing a file: the new bytes reach the disk before the rename, and the rename itself after
// it, so a power loss leaves the old file or the new one, never an empty one. A new output
// replaces nothing and is not held up at the disk.
TEST(Save, AReplacedOutputIsFlushedBeforeAndAfterItsRename) {
  fixtures::TempDir dir;
  const fs::path out = dir / "out.pdf";
  const PdfDocument document = document_with_objects(5, "1.7");
  {
    // The inner block ends the first recorder, and with it the observer, before the second one
    // installs its own.
    RecordedSyncs syncs(out);
    ASSERT_TRUE(save_document(document, out, {}, {}).ok());
    EXPECT_TRUE(syncs.records.empty());
  }
  fixtures::write_file(out, "old output");
  RecordedSyncs syncs(out);
  ASSERT_TRUE(save_document(document, out, {}, {}).ok());
  ASSERT_EQ(syncs.records.size(), 2u);
  EXPECT_EQ(syncs.records[0].target, SyncTarget::File);
  // The temporary file lies in the output's own directory. A rename is a single step only within
  // one file system, and a directory elsewhere could be on another one.
  EXPECT_EQ(syncs.records[0].path.parent_path(), dir.path());
  EXPECT_TRUE(syncs.records[0].path.native().ends_with(".tmp"));
  // The output still holds the old bytes when the new file is flushed, so this flush comes before
  // the rename.
  EXPECT_EQ(syncs.records[0].output_then, "old outp");
  EXPECT_EQ(syncs.records[1], (SyncRecord{SyncTarget::Directory, dir.path(), "%PDF-1.7"}));
}

// A document whose serialisation takes many 256 KiB steps, of a version that keeps it in the
// standard form.
PdfDocument large_document() {
  PdfDocument document = document_with_objects(40, "1.4");
  // 36 streams of 300,000 bytes make about 10.8 MB, or 41 full steps of 262,144 bytes. A save
  // writes stream data as it is given; if it compressed these repeated letters, the file would
  // shrink to a small part of one step.
  std::string noise(300000, 'x');
  for (std::uint32_t n = 5; n <= 40; ++n) {
    PdfStream stream;
    stream.set_data(noise);
    // Replaces the small dictionary of the same number, so the document still has 40 objects.
    document.set({n, 0}, std::move(stream));
  }
  return document;
}

// A document of small objects that do not compress, so its object streams take many 256 KiB
// steps and nothing else does.
PdfDocument packed_document() {
  PdfDocument document = document_with_objects(12000, "1.7");
  // A fixed seed for a xorshift generator, so each run gets the same bytes. It must not be zero,
  // because shifts and xors of zero stay zero.
  std::uint64_t state = 88172645463325252ull;
  // Gives 11,996 objects 200 random bytes each, about 2.4 MB. Random bytes do not deflate, so the
  // object streams still span about nine steps of 256 KiB.
  for (std::uint32_t n = 5; n <= 12000; ++n) {
    std::string noise(200, '\0');
    for (char& c : noise) {
      // The three steps have to run in this order, which the comma operator guarantees; the lowest
      // byte of the state is then taken as the next character.
      state ^= state << 13, state ^= state >> 7, state ^= state << 17;
      c = static_cast<char>(state);
    }
    document.get({n, 0})->as_dictionary()->set("Noise", PdfObject::string(std::move(noise)));
  }
  return document;
}

// The standard form's chunks and the object streams alike.
TEST(Save, CancelDuringSerialisationKeepsTheOldOutput) {
  for (const bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "object streams" : "standard form");
    fixtures::TempDir dir;
    const fs::path out = dir / "out.pdf";
    fixtures::write_file(out, "old output");
    const PdfDocument document = packed ? packed_document() : large_document();
    CancelToken token = new_cancel_token();
    auto [sender, receiver] = bounded_channel<ProgressEvent>(1);
    // The thread owns the receiver and refers to the token, so it must be joined before the token
    // goes out of scope. It ends either after cancelling or when the channel closes.
    std::thread canceller([&, rx = std::move(receiver)]() mutable {
      // Cancel as soon as the first bytes are reported, while the writer is mid-file.
      while (auto event = rx.recv()) {
        if (std::holds_alternative<event::BytesWritten>(*event)) {
          token.cancel();
          break;
        }
      }
    });
    auto saved = save_document(document, out, token, sender);
    // Closes the channel before the join. If no byte report ever came, the thread would still be
    // waiting in recv, and the join would hang.
    sender.reset();
    canceller.join();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message(), "Operation cancelled.");
    // The save had already produced bytes when it was cancelled. They went to a temporary file, so
    // the old output is whole and that file must be gone.
    EXPECT_EQ(fixtures::read_file(out), "old output");
    EXPECT_EQ(dir.file_names(), std::vector<std::string>{"out.pdf"});
  }
}

TEST(Save, BytesAreReportedAtEveryCrossingOfTheInterval) {
  for (const bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "object streams" : "standard form");
    fixtures::TempDir dir;
    const PdfDocument document = packed ? packed_document() : large_document();
    // Nothing reads the channel until the save has ended, so it needs room for all reports at
    // once; the large document produces about 42.
    auto [sender, receiver] = bounded_channel<ProgressEvent>(1000);
    ASSERT_TRUE(save_document(document, dir / "out.pdf", new_cancel_token(), sender).ok());
    // The loop below ends only when recv finds the channel closed and empty, so the sender has to
    // go first.
    sender.reset();
    std::vector<event::BytesWritten> reports;
    while (auto event = receiver.recv()) reports.push_back(std::get<event::BytesWritten>(*event));
    const std::uint64_t size = fs::file_size(dir / "out.pdf");
    // Makes sure there are several steps to count. A file of 10,800,000 bytes, for example, passes
    // 41 multiples of 262,144 and so gives 41 + 1 = 42 reports.
    ASSERT_GT(size, 4 * bytes_report_interval);
    // One report per 256 KiB step, then the total.
    EXPECT_EQ(reports.size(), size / bytes_report_interval + 1);
    EXPECT_EQ(reports.back().done, size);
    EXPECT_EQ(reports.back().total, size);
    // While writing goes on the final size is not known, so the total is 0. Report i falls in step
    // i + 1: the first has between 262,144 and 524,287 bytes done. This rules out both skipped and
    // doubled steps.
    for (std::size_t i = 0; i + 1 < reports.size(); ++i) {
      EXPECT_EQ(reports[i].total, 0u);
      EXPECT_EQ(reports[i].done / bytes_report_interval, i + 1);
    }
  }
}

TEST(Save, ReportBytesWrittenRule) {
  struct Case {
    std::uint64_t done, total;
    bool sent;
  };
  // With a total of 0 a report goes out at 0 and at 262144 but not one byte later. With a total of
  // 100, a count of 51 is held back while 1, 50 and 100 are sent, and so is 150, which is past the
  // total.
  const std::vector<Case> cases = {
      {0, 0, true},    {262144, 0, true}, {262145, 0, false}, {100, 100, true},
      {50, 100, true}, {51, 100, false},  {1, 100, true},     {150, 100, true},
  };
  for (const Case& c : cases) {
    auto [sender, receiver] = bounded_channel<ProgressEvent>(4);
    report_bytes_written(sender, c.done, c.total);
    EXPECT_EQ(std::holds_alternative<ProgressEvent>(receiver.try_recv()), c.sent) << c.done << "/" << c.total;
  }
}

// The packed document with a stream every 50 objects: a streamed save then interleaves written
// streams with object streams still being compressed.
PdfDocument packed_document_with_streams() {
  PdfDocument document = packed_document();
  // Replaces 240 of the small objects, from 50 to 12000, and leaves the object count as it was.
  for (std::uint32_t n = 50; n <= 12000; n += 50) {
    PdfStream stream;
    // Length and letter depend on the number, so streams written under each other's numbers would
    // be noticed. Object 50 gets 1050 bytes of 'y', as 50 % 26 is 24.
    stream.set_data(std::string(1000 + n, static_cast<char>('a' + n % 26)));
    document.set({n, 0}, std::move(stream));
  }
  return document;
}

// Writes `document` through a streamed save, object by object in key order; cancels the token
// after `cancel_after` objects. The first failure, if any.
VoidResult stream_out(const PdfDocument& document, const fs::path& out, std::size_t cancel_after = SIZE_MAX) {
  CancelToken token = new_cancel_token();
  // The save needs numbers for the objects it adds itself. Counting on from the highest one in use
  // keeps them clear of the document's own. The callback refers to `next`, which is declared
  // before the save and so outlives it.
  std::uint32_t next = document.objects.max_number();
  auto save = StreamedSave::begin(out, document.version, token, [&] { return ++next; });
  if (!save) return save.error();
  std::size_t written = 0;
  for (const auto& [ref, object] : document.objects) {
    // Compares before counting: with `cancel_after` at 100, a hundred objects have been written
    // and the token is cancelled just before the next one. The default SIZE_MAX is never reached.
    if (written++ == cancel_after) token.cancel();
    if (auto ok = save->write(ref, object); !ok) return ok.error();
  }
  // Covers a `cancel_after` equal to the number of objects, which the check in the loop never sees
  // because no further object follows. The cancel then falls between the last write and finish.
  if (written == cancel_after) token.cancel();
  // The trailer is given only now, once the objects are written. A failure returns before
  // put_in_place, so an unfinished file is not put at the output path.
  auto finished = save->finish(document.trailer, {});
  if (!finished) return finished.error();
  return put_in_place(std::move(*finished), true);
}

TEST(StreamedSave, WritesTheObjectsAWholeSaveWrites) {
  fixtures::TempDir dir;
  const PdfDocument document = packed_document_with_streams();
  ASSERT_TRUE(stream_out(document, dir / "streamed.pdf").ok());
  ASSERT_TRUE(save_document(document, dir / "whole.pdf", {}, {}).ok());
  const auto check = fixtures::qpdf_check(dir / "streamed.pdf");
  EXPECT_TRUE(check.ok) << check.output;
  EXPECT_NE(fixtures::read_file(dir / "streamed.pdf").find("/ObjStm"), std::string::npos);
  auto streamed = load_document(dir / "streamed.pdf", std::nullopt);
  auto whole = load_document(dir / "whole.pdf", std::nullopt);
  ASSERT_TRUE(streamed.ok()) << streamed.error().message();
  ASSERT_TRUE(whole.ok()) << whole.error().message();
  ASSERT_EQ(streamed->objects.size(), document.objects.size());
  // Compares numbers and contents pair by pair. Passing both ends makes a different length count
  // as unequal instead of reading past the shorter range.
  EXPECT_TRUE(
      std::equal(streamed->objects.begin(), streamed->objects.end(), whole->objects.begin(), whole->objects.end()));
  EXPECT_EQ(fixtures::page_texts(dir / "streamed.pdf"), std::vector<std::string>{"Page 1"});
}

// A streamed save of objects that fit one object stream packs them when that is shorter, as a
// whole save does; it wrote them each on its own before, with an uncompressed cross-reference
// stream, in as many bytes as the whole save of a file that came with one.
TEST(StreamedSave, ObjectStreamsWheneverTheyMakeTheFileShorter) {
  struct Case {
    std::size_t objects;
    std::string version;
    std::uint64_t before;
    bool packed;
  };
  const std::vector<Case> cases = {
      {5, "1.7", 544, true}, {50, "1.7", 2516, true}, {1999, "1.7", 96979, true}, {50, "1.4", 2516, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.objects) + " objects, " + c.version);
    fixtures::TempDir dir;
    const fs::path out = dir / "streamed.pdf";
    const PdfDocument document = document_with_objects(c.objects, c.version);
    // The document comes straight from the builder here, without a trip through a file first.
    ASSERT_TRUE(stream_out(document, out).ok());
    const std::string bytes = fixtures::read_file(out);
    EXPECT_EQ(bytes.find("/ObjStm") != std::string::npos, c.packed);
    EXPECT_LE(bytes.size(), c.before);
    const auto check = fixtures::qpdf_check(out);
    EXPECT_TRUE(check.ok) << check.output;
    ASSERT_TRUE(save_document(document, dir / "whole.pdf", {}, {}).ok());
    auto streamed = load_document(out, std::nullopt);
    auto whole = load_document(dir / "whole.pdf", std::nullopt);
    ASSERT_TRUE(streamed.ok()) << streamed.error().message();
    ASSERT_TRUE(whole.ok()) << whole.error().message();
    EXPECT_EQ(streamed->objects.size(), c.objects);
    EXPECT_TRUE(
        std::equal(streamed->objects.begin(), streamed->objects.end(), whole->objects.begin(), whole->objects.end()));
    // Cancelled once every object is given, while the two forms are being measured.
    fixtures::TempDir cancelled_dir;
    // With this value stream_out cancels after its loop, so it falls to finish to notice the token
    // and report the cancel.
    const VoidResult cancelled = stream_out(document, cancelled_dir / "out.pdf", document.objects.size());
    ASSERT_FALSE(cancelled.ok());
    EXPECT_EQ(cancelled.error().message(), "Operation cancelled.");
    EXPECT_TRUE(cancelled_dir.file_names().empty());
  }
}

// Wherever the cancel comes (among the first object stream, among the later ones, before the
// end), the save ends cancelled and leaves no file.
TEST(StreamedSave, CancelLeavesNothingBehind) {
  // Built once for all three cases, since a save does not change the document it is given.
  const PdfDocument document = packed_document_with_streams();
  for (const std::size_t at : {std::size_t{100}, std::size_t{7000}, document.objects.size()}) {
    SCOPED_TRACE("cancelled after " + std::to_string(at) + " objects");
    fixtures::TempDir dir;
    const VoidResult saved = stream_out(document, dir / "out.pdf", at);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message(), "Operation cancelled.");
    EXPECT_TRUE(dir.file_names().empty());
  }
}

TEST(OutputOptions, CompressionChoices) {
  PdfDocument document = document_with_objects(5, "1.4");
  PdfStream jpeg;
  jpeg.dict.set("Filter", PdfObject::name("DCTDecode"));
  // The data is no valid image, so a comparison with the original shows that the stream is carried
  // through untouched.
  jpeg.set_data("\xFF\xD8 not really a jpeg but never decoded");
  document.set({5, 0}, jpeg);
  const std::string text(5000, 'a');
  PdfStream flate;
  flate.set_data(*flate_compress(text));
  flate.dict.set("Filter", PdfObject::name("FlateDecode"));
  document.set({6, 0}, flate);

  // Each option works on its own copy, because apply_output_options changes the document in place.
  PdfDocument neutral = document;
  ASSERT_TRUE(apply_output_options(neutral, Compression::Neutral, PdfVersion::V1_7, {}).ok());
  EXPECT_EQ(neutral.version, "1.7");
  // Neutral changes the version and leaves the objects alone, including the stream that could be
  // decoded.
  EXPECT_EQ(neutral.objects, document.objects);

  PdfDocument plain = document;
  ASSERT_TRUE(apply_output_options(plain, Compression::Uncompress, PdfVersion::V1_6, {}).ok());
  EXPECT_EQ(*plain.get({5, 0}), PdfObject(jpeg));
  EXPECT_EQ(plain.get({6, 0})->as_stream()->data(), text);
  // Data, Filter and Length have to change together: decoded data with its old Filter would be
  // inflated a second time by a reader, and an old Length would give the wrong end.
  EXPECT_FALSE(plain.get({6, 0})->as_stream()->dict.has("Filter"));
  EXPECT_EQ(plain.get({6, 0})->as_stream()->dict.get_integer("Length"), 5000);

  PdfDocument packed = document;
  ASSERT_TRUE(apply_output_options(packed, Compression::Compress, PdfVersion::V1_5, {}).ok());
  const PdfStream* repacked = packed.get({6, 0})->as_stream();
  EXPECT_EQ(repacked->dict.get_name("Filter"), "FlateDecode");
  // A loose limit and not an exact size, so that the test does not depend on the encoder. The 5000
  // equal letters shrink far below it.
  EXPECT_LT(repacked->data().size(), 100u);
  // The page's short content stream gains nothing worth 20 bytes and stays as it is.
  EXPECT_FALSE(packed.get({4, 0})->as_stream()->dict.has("Filter"));
  EXPECT_EQ(*packed.get({5, 0}), PdfObject(jpeg));

  CancelToken token = new_cancel_token();
  token.cancel();
  EXPECT_EQ(apply_output_options(packed, Compression::Compress, PdfVersion::V1_5, token).error().kind(),
            ErrorKind::Cancelled);
}

TEST(OutputOptions, DecompressionBombsStayEncoded) {
  PdfStream bomb;
  // 64 MiB of zeros deflate to a small stream, so the size of the input gives no hint of what
  // comes out.
  const std::string zeros(std::size_t{64} << 20, '\0');
  bomb.set_data(*flate_compress(zeros));
  bomb.dict.set("Filter", PdfObject::name("FlateDecode"));
  StreamDecoder decoder;
  // The limit is 1 MiB, a sixty-fourth of the data. The decoder gives no result at all, not a
  // shortened one.
  EXPECT_FALSE(decoder.decode(bomb, nullptr, std::size_t{1} << 20).has_value());
  // The same decoder is used again after its refusal, so a decode that was broken off must not
  // spoil the next one.
  EXPECT_EQ(decoder.decode(bomb, nullptr)->size(), zeros.size());
}

// The image dictionary's size only sizes the buffer: the bytes and the bound are the data's own,
// whether the dictionary tells the truth or not.
TEST(OutputOptions, ImagesDecodeToTheirDataWhateverTheirDictionarySays) {
  struct Case {
    const char* what;
    int width, height;
    std::string space;
    std::size_t bytes;
    std::size_t limit;
    bool decodes;
  };
  // The dictionaries claim 15,000 bytes (which is right), 48,000,000 against 3,000 real ones, 4
  // against 70,000, and 1 against 8 MiB. Only the last fails, because its data passes the 1 MiB
  // limit and not because the claim is wrong.
  const std::vector<Case> cases = {
      {"exact RGB", 100, 50, "DeviceRGB", 100 * 50 * 3, max_decoded_stream_size, true},
      {"promises more", 4000, 4000, "DeviceRGB", 3000, max_decoded_stream_size, true},
      {"promises less", 2, 2, "DeviceGray", 70000, max_decoded_stream_size, true},
      {"promises little, holds a bomb", 1, 1, "DeviceGray", std::size_t{8} << 20, std::size_t{1} << 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string samples(c.bytes, '\0');
    // Marks every seventh byte with the low bits of its position, so data that is shifted or cut
    // shows up in the comparison.
    for (std::size_t i = 0; i < samples.size(); i += 7) samples[i] = static_cast<char>(i);
    PdfStream image;
    image.set_data(*flate_compress(samples));
    image.dict.set("Subtype", PdfObject::name("Image"));
    image.dict.set("Width", PdfObject::integer(c.width));
    image.dict.set("Height", PdfObject::integer(c.height));
    image.dict.set("BitsPerComponent", PdfObject::integer(8));
    image.dict.set("ColorSpace", PdfObject::name(c.space));
    image.dict.set("Filter", PdfObject::name("FlateDecode"));
    StreamDecoder decoder;
    const auto decoded = decoder.decode(image, nullptr, c.limit);
    ASSERT_EQ(decoded.has_value(), c.decodes);
    if (decoded) {
      EXPECT_EQ(*decoded, samples);
      // Checks the memory kept, not just the length. The image that promises 48,000,000 bytes and
      // holds 3,000 may keep less than 6,064, so a buffer sized from the dictionary must not
      // survive.
      EXPECT_LT(decoded->capacity(), 2 * samples.size() + 64);
    }
  }
}

TEST(OutputOptions, PredictorsAndFilterChainsDecode) {
  // PNG "Up" predictor rows of 3 bytes: each row adds to the one above.
  const std::string predicted("\x02\x01\x02\x03\x02\x01\x01\x01", 8);
  PdfStream stream;
  stream.set_data(*flate_compress(predicted));
  stream.dict.set("Filter", PdfObject::name("FlateDecode"));
  // With no Colors or BitsPerComponent given, the PDF defaults of 1 and 8 apply, so three columns
  // are three bytes. Each row has one tag byte in front, which splits the 8 bytes into two rows.
  stream.dict.set("DecodeParms",
                  PdfDictionary{{"Predictor", PdfObject::integer(12)}, {"Columns", PdfObject::integer(3)}});
  StreamDecoder decoder;
  // The first row has nothing above it and stays 1 2 3; the second adds 1 1 1 to it and gives 2 3
  // 4. The tag bytes are dropped.
  EXPECT_EQ(decoder.decode(stream, nullptr), std::string("\x01\x02\x03\x02\x03\x04", 6));

  PdfStream chain;
  chain.set_data("87cURD]i,\"Ebo80~>");  // ASCII85 of "Hello World!"
  // The filter is given as an array with one entry and without DecodeParms, a shape the decoder
  // has to accept as well as a single name.
  chain.dict.set("Filter", PdfArray{PdfObject::name("ASCII85Decode")});
  EXPECT_EQ(decoder.decode(chain, nullptr), "Hello World!");
}

TEST(OutputOptions, CompressingWhileDecodingGivesTheTwoStepResult) {
  // Builds a filtered stream. Empty parameters add no DecodeParms key, so the plain cases have
  // none at all.
  auto stream_of = [](std::string data, PdfObject filter, PdfDictionary parms = {}) {
    PdfStream stream;
    stream.set_data(std::move(data));
    stream.dict.set("Filter", std::move(filter));
    if (!parms.empty()) stream.dict.set("DecodeParms", std::move(parms));
    return stream;
  };
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
  std::string noise(70000, '\0');
  std::uint32_t seed = 7;
  // Takes the top byte of the generator because its low bits repeat after short periods. The
  // unsigned arithmetic wraps at 32 bits, which is well defined and gives the same noise on each
  // run.
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  struct Case {
    std::string name;
    PdfStream stream;
    std::size_t limit;
  };
  // "Fl" is the short form of FlateDecode and must be accepted like the full name. The noise and
  // the very short streams are there because compressing them again does not pay, and the last
  // case holds 4 MiB against a limit of 1 MiB.
  const std::vector<Case> cases = {
      {"flate", stream_of(*flate_compress(text, 1), PdfObject::name("FlateDecode")), max_decoded_stream_size},
      {"predictor",
       stream_of(*flate_compress(std::string("\x02\x01\x02\x03\x02\x01\x01\x01", 8)), PdfObject::name("Fl"),
                 PdfDictionary{{"Predictor", PdfObject::integer(12)}, {"Columns", PdfObject::integer(3)}}),
       max_decoded_stream_size},
      {"chain", stream_of("87cURD]i,\"Ebo80~>", PdfArray{PdfObject::name("ASCII85Decode")}), max_decoded_stream_size},
      {"noise", stream_of(*flate_compress(noise), PdfObject::name("FlateDecode")), max_decoded_stream_size},
      {"image", stream_of("\xFF\xD8 not decoded", PdfObject::name("DCTDecode")), max_decoded_stream_size},
      {"image in a chain", stream_of("xx", PdfArray{PdfObject::name("FlateDecode"), PdfObject::name("DCTDecode")}),
       max_decoded_stream_size},
      {"bomb", stream_of(*flate_compress(std::string(std::size_t{4} << 20, '\0')), PdfObject::name("FlateDecode")),
       std::size_t{1} << 20},
  };
  StreamDecoder decoder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = decoder.decode(c.stream, nullptr, c.limit);
    const auto recompressed = decoder.decode_compressed(c.stream, nullptr, c.limit);
    // Both ways have to agree on refusing too. A case that cannot be decoded is done after this,
    // as there is nothing to compare.
    ASSERT_EQ(recompressed.has_value(), decoded.has_value());
    if (!decoded) continue;
    EXPECT_EQ(recompressed->decoded_size, decoded->size());
    EXPECT_EQ(recompressed->data, *flate_compress(*decoded));

    // Compress keeps what pays and leaves decoded what does not, as decoding then compressing would.
    PdfDocument document;
    // A lone object without catalog or trailer is enough, as the options work on the objects one
    // by one.
    document.set({1, 0}, c.stream);
    ASSERT_TRUE(apply_output_options(document, Compression::Compress, PdfVersion::V1_5, {}).ok());
    const PdfStream& result = *document.get({1, 0})->as_stream();
    // Compression has to save at least 20 bytes. For 100 decoded bytes, 80 compressed ones pay (80
    // + 19 = 99) and 81 do not (81 + 19 = 100). The 12 bytes of "Hello World!" can never pay.
    const bool pays = recompressed->data.size() + 19 < decoded->size();
    // Plain Flate data is deflated by a faster encoder: the bytes differ, what they hold does not.
    EXPECT_EQ(pays ? decoder.decode(result, nullptr) : std::optional<std::string>(result.data()), *decoded);
    if (pays) {
      // The faster encoder may give other bytes but not more of them, or the choice worked out
      // above would no longer hold.
      EXPECT_LE(result.data().size(), recompressed->data.size());
    }
    EXPECT_EQ(result.dict.get_name("Filter").has_value(), pays);
    // The parameters must go in either case: they describe predictor rows that are no longer in
    // the data, and a reader would undo them a second time.
    EXPECT_FALSE(result.dict.has("DecodeParms"));
    EXPECT_EQ(result.dict.get_integer("Length"), static_cast<std::int64_t>(result.data().size()));
  }
}

TEST(OutputOptions, RemoveOutlinesKeepsTheObjects) {
  auto document = load_document_from_memory(
      fixtures::make_pdf({.pages = 2, .outlines = {{"First", 1, {}}, {"Second", 2, {}}}}), std::nullopt);
  ASSERT_TRUE(document.ok());
  const std::size_t before = document->objects.size();
  ASSERT_TRUE(document->catalog()->has("Outlines"));
  // Takes the Outlines key out of the catalog. The outline objects stay in the document with
  // nothing in the catalog leading to them, so the count must not change.
  remove_outlines(*document);
  EXPECT_FALSE(document->catalog()->has("Outlines"));
  EXPECT_EQ(document->objects.size(), before);
  // A document without a catalog has nothing to remove, and the call has to return without
  // touching one.
  PdfDocument empty;
  remove_outlines(empty);
}

}  // namespace
}  // namespace pdf_core
