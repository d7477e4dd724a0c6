// Form fields carried by their tree into the documents made of some pages: whether a field and
// its widgets name each other through /Parent, through /Kids or both, and whether the form's
// /Fields is an array or not, every kept widget stays tied to its field and shows its value.

#include <gtest/gtest.h>

#include "batch_fixtures.hpp"
#include "damaged_fixtures.hpp"
#include "fixtures.hpp"
#include "pdf_core/extract.hpp"
#include "pdf_core/merge.hpp"
#include "pdf_core/mix.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/split.hpp"

namespace pdf_core {
namespace {

using fixtures::FieldLinks;
using Pages = std::vector<std::vector<std::string>>;

// A missing value gives an empty text and any type other than string or name gives "?", so an
// unexpected type shows up in the comparison instead of passing for no value.
std::string value_text(const PdfObject* value) {
  if (!value) return "";
  if (const auto text = value->as_string()) return std::string(*text);
  if (const auto name = value->as_name()) return std::string(*name);
  return "?";
}

// Per page, "full.name=value" for each of its widgets, found by climbing /Parent from the widget
// to a field the form's /Fields lists; "unlisted" for a widget whose climb ends elsewhere.
Pages widget_fields(const fs::path& file) {
  auto loaded = load_document(file, std::nullopt);
  EXPECT_TRUE(loaded.ok()) << file;
  // The check above records a failure but does not stop, so the function has to leave before it
  // uses the document. The empty result then fails the caller's comparison as well.
  if (!loaded) return {};
  const PdfDocument& document = *loaded;
  const PdfDictionary* form = document.resolve_dictionary(document.catalog()->get("AcroForm"));
  // Without a form or without an array here, nothing is listed and every widget comes out as
  // "unlisted". An output therefore needs a proper array even where its input had none.
  const PdfObject* fields = form ? document.resolve(form->get("Fields")) : nullptr;
  std::vector<ObjectRef> listed;
  if (fields && fields->is_array()) {
    for (const PdfObject& item : *fields->as_array()) {
      if (const auto ref = item.as_reference()) listed.push_back(*ref);
    }
  }
  Pages pages;
  for (const ObjectRef& page : document.page_refs()) {
    // The entry is added before the annotations are looked at, so a page without widgets still has
    // its place and later pages keep their position.
    std::vector<std::string>& shown = pages.emplace_back();
    const PdfObject* annots = document.resolve(document.get_dictionary(page)->get("Annots"));
    for (const PdfObject& item : annots && annots->is_array() ? *annots->as_array() : PdfArray()) {
      const auto widget = item.as_reference();
      // Annotations written directly into the array are passed over, since the climb needs a
      // reference to start from.
      if (!widget || document.get_dictionary(*widget)->get_name("Subtype") != "Widget") continue;
      std::string name;
      std::optional<std::string> value;
      ObjectRef node = *widget;
      // The limit ends the climb when the /Parent links form a loop.
      for (int depth = 0; depth < 10; ++depth) {
        const PdfDictionary* dict = document.get_dictionary(node);
        // The climb goes from the widget upwards, so each name found is put in front: "b" and then
        // its parent's "a" give "a.b". A node without /T adds nothing, as with a widget that is
        // only one of its field's several appearances.
        if (const PdfObject* t = dict->get("T"))
          name = value_text(document.resolve(*t)) + (name.empty() ? "" : ".") + name;
        // The value nearest to the widget wins, and one found higher up is inherited.
        if (!value && dict->has("V")) value = value_text(document.resolve(*dict->get("V")));
        const auto parent = dict->get_reference("Parent");
        // A parent that does not lead to a dictionary ends the climb, so node is the topmost one
        // that exists. That is the one the form has to list.
        if (!parent || !document.get_dictionary(*parent)) break;
        node = *parent;
      }
      const bool is_listed = std::find(listed.begin(), listed.end(), node) != listed.end();
      shown.push_back(is_listed ? name + "=" + value.value_or("") : "unlisted");
    }
  }
  return pages;
}

// The field "choice" has widgets on both pages, two on the first and one on the second. Taking a
// single page therefore splits the field, and the widgets that remain must keep its name and
// value. Each way of linking goes through all four operations, which must agree on what a page
// shows.
TEST(CarriedForms, FieldsStayTiedToTheirWidgetsHoweverTheyAreLinked) {
  const std::vector<std::string> page1 = {"name=Alice", "agree=Yes", "choice=c", "choice=c"};
  const std::vector<std::string> page2 = {"choice=c", "city=Paris"};
  struct Case {
    std::string what;
    FieldLinks links;
    bool fields_array;
  };
  const std::vector<Case> cases = {
      {"widgets listed in /Kids only", FieldLinks::Kids, true},
      {"/Fields a name, widgets naming their /Parent", FieldLinks::Parent, false},
      {"/Fields a name, both links", FieldLinks::Both, false},
      {"/Parent only", FieldLinks::Parent, true},
      {"both links", FieldLinks::Both, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::TempDir dir;
    const fs::path in = fixtures::write_file(dir / "form.pdf", fixtures::linked_form_pdf(c.links, c.fields_array));

    // Gathers what each operation wrote together with the pages it should show, so that one loop
    // below can check them all.
    struct Output {
      std::string operation;
      std::vector<fs::path> files;
      Pages expected;  // of all its files, page after page
    };
    std::vector<Output> outputs;

    ExtractOptions extract;
    // Only the second page is taken, so the fields "name" and "agree" must not appear in the
    // output.
    extract.files = {fixtures::row(in, "2")};
    extract.output_dir = dir / "extract";
    ASSERT_TRUE(extract_batch(extract).ok());
    outputs.push_back({"Extract", {extract.output_dir / "form.pdf"}, {page2}});

    SplitOptions split;
    split.input = in;
    split.output_dir = dir / "split";
    split.split_after = SplitMode::every_page();
    auto chunks = split_document(split);
    ASSERT_TRUE(chunks.ok()) << chunks.error().message();
    // Splitting after every page gives one file for each, in page order, so together they must
    // show what the whole form shows.
    outputs.push_back({"Split", *chunks, {page1, page2}});

    MergeOptions merge;
    merge.inputs = {fixtures::row(in)};
    merge.output = dir / "merge.pdf";
    ASSERT_TRUE(merge_documents(merge).ok());
    outputs.push_back({"Merge", {merge.output}, {page1, page2}});

    MixOptions mix;
    mix.inputs = {MixInput{fixtures::row(in, "2"), 1, false}};
    mix.output = dir / "mix.pdf";
    ASSERT_TRUE(mix_documents(mix).ok());
    outputs.push_back({"Mix", {mix.output}, {page2}});

    for (const Output& output : outputs) {
      SCOPED_TRACE(output.operation);
      Pages shown;
      std::vector<std::string> texts;
      // The pages of all the files are put in one row, which lets two split files be compared in
      // the same way as one merged file.
      for (const fs::path& file : output.files) {
        const auto check = fixtures::qpdf_check(file);
        EXPECT_TRUE(check.ok) << check.output;
        for (auto& page : widget_fields(file)) shown.push_back(std::move(page));
        for (auto& text : fixtures::page_texts(file)) texts.push_back(std::move(text));
      }
      EXPECT_EQ(shown, output.expected);
      // The text fields' values show where a viewer draws the pages.
      ASSERT_EQ(texts.size(), output.expected.size());
      for (std::size_t i = 0; i < texts.size(); ++i) {
        // Each page has one text field with a value to look for: Alice on the first and Paris on
        // the second. Finding it in the page's text shows that the value is drawn and not only
        // stored in the field.
        const std::string value = output.expected[i] == page1 ? "Alice" : "Paris";
        EXPECT_NE(texts[i].find(value), std::string::npos) << texts[i];
      }
    }
  }
}

// A widget whose /Parent names a page (and a form that lists the page as a field) is no kid of
// that page: every page of the output stays a page without /Kids, as qpdf and the core read it.
TEST(CarriedForms, AParentThatIsNoFieldGetsNoKids) {
  fixtures::PdfBuilder pdf;
  // The numbers are reserved first because these objects refer to each other: the pages name their
  // root, and the root lists the pages.
  const int catalog = pdf.reserve(), root = pdf.reserve(), first = pdf.reserve(), second = pdf.reserve();
  const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const auto r = [](int n) { return std::to_string(n) + " 0 R"; };
  // The widget lies on the first page but names the second as its /Parent. It has its own /T and
  // /V, so it is a complete field without that parent.
  const int widget = pdf.add("<< /Type /Annot /Subtype /Widget /Rect [100 600 300 630] /P " + r(first) + " /Parent " +
                             r(second) + " /T (a) /V (one) >>");
  for (const int page : {first, second}) {
    const int content = pdf.add_stream("", fixtures::page_content("Page", page == first ? 1 : 2));
    pdf.set(page, "<< /Type /Page /Parent " + r(root) + " /MediaBox [0 0 612 792] /Contents " + r(content) +
                      " /Resources << /Font << /F1 " + r(font) + " >> >>" +
                      (page == first ? " /Annots [" + r(widget) + "]" : std::string()) + " >>");
  }
  pdf.set(root, "<< /Type /Pages /Kids [" + r(first) + " " + r(second) + "] /Count 2 >>");
  // Listing the second page as a field makes the form agree with the widget's wrong link, so the
  // list alone cannot show that the parent is no field.
  pdf.set(catalog, "<< /Type /Catalog /Pages " + r(root) + " /AcroForm << /Fields [" + r(second) + "] >> >>");
  fixtures::TempDir dir;
  const fs::path in = fixtures::write_file(dir / "in.pdf", pdf.build(catalog));

  SplitOptions split;
  split.input = in;
  split.output_dir = dir / "split";
  auto chunks = split_document(split);
  ASSERT_TRUE(chunks.ok()) << chunks.error().message();
  MixOptions mix;
  mix.inputs = {MixInput{fixtures::row(in), 1, false}};
  mix.output = dir / "mix.pdf";
  ASSERT_TRUE(mix_documents(mix).ok());
  // The split files and the mixed file go through the same checks, as the fields are carried over
  // in both operations.
  std::vector<fs::path> outputs = *chunks;
  outputs.push_back(mix.output);
  for (const fs::path& output : outputs) {
    SCOPED_TRACE(output.filename().string());
    const auto check = fixtures::qpdf_check(output);
    EXPECT_TRUE(check.ok) << check.output;
    auto document = load_document(output, std::nullopt);
    ASSERT_TRUE(document.ok());
    // A page that was taken for a field would have been given /Kids with the widget in it, and
    // could then be read as a node of the page tree.
    for (const ObjectRef& page : document->page_refs()) EXPECT_FALSE(document->get_dictionary(page)->has("Kids"));
  }
}

}  // namespace
}  // namespace pdf_core
