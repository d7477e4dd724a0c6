/*
 * Tests how chosen pages become a new document, first through build_from_pages for one source,
 * then through DocBuilder, which takes runs of pages from several files with add_pages and
 * assembles them in build. Most results are checked twice, on the objects in memory and on the
 * saved file as outside tools read it. Links, inherited attributes, layers and form fields get
 * cases of their own, since they depend on objects outside the page. Split, insert and mix are
 * then run on the same kinds of input, and the last test covers the dictionary lookup and its
 * errors.
 */
#include "pdf_core/doc_builder.hpp"

#include <gtest/gtest.h>

#include "batch_fixtures.hpp"
#include "damaged_fixtures.hpp"
#include "document/object_graph.hpp"
#include "fixtures.hpp"
#include "operations/merge/form_fields.hpp"
#include "pdf_core/insert.hpp"
#include "pdf_core/mix.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/save.hpp"
#include "pdf_core/split.hpp"

namespace pdf_core {
namespace {

// Three pages; page 3 shares its font with page 1 and carries a link annotation to page 2.
PdfDocument linked_document() {
  fixtures::PdfBuilder pdf;
  // Numbers are reserved before the bodies exist because the objects refer to each other both
  // ways: pages name the tree as parent while the tree lists the pages, and the link needs the
  // number of page 2.
  const int catalog = pdf.reserve(), tree = pdf.reserve();
  const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const int other_font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
  std::vector<int> pages(3);
  for (int i = 0; i < 3; ++i) pages[static_cast<std::size_t>(i)] = pdf.reserve();
  const auto r = [](int n) { return std::to_string(n) + " 0 R"; };
  // The destination names the page object directly, so a walk that follows references from page 3
  // would reach page 2 through this link.
  const int link =
      pdf.add("<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Dest [" + r(pages[1]) + " /XYZ 0 792 0] >>");
  for (int i = 0; i < 3; ++i) {
    const int content = pdf.add_stream("", fixtures::page_content("Page", i + 1));
    const int f = i == 1 ? other_font : font;
    std::string body = "<< /Type /Page /Parent " + r(tree) + " /MediaBox [0 0 612 792] /Contents " + r(content) +
                       " /Resources << /Font << /F1 " + r(f) + " >> >>";
    if (i == 2) body += " /Annots [" + r(link) + "]";
    pdf.set(pages[static_cast<std::size_t>(i)], body + " >>");
  }
  pdf.set(tree, "<< /Type /Pages /Kids [" + r(pages[0]) + " " + r(pages[1]) + " " + r(pages[2]) + "] /Count 3 >>");
  pdf.set(catalog, "<< /Type /Catalog /Pages " + r(tree) + " >>");
  return *load_document_from_memory(pdf.build(catalog), std::nullopt);
}

// Counts entries of the object table, so a dictionary written directly inside another object is
// not counted.
std::size_t count_type(const PdfDocument& document, std::string_view type) {
  std::size_t n = 0;
  for (const auto& [ref, object] : document.objects) n += object.type() == type;
  return n;
}

// The file is written as built.pdf in the given directory, replacing that of an earlier call; a
// test may read it again afterwards. Failed checks do not stop the helper, so the texts are
// returned for comparison too.
std::vector<std::string> saved_page_texts(const PdfDocument& document, const fixtures::TempDir& dir) {
  const fs::path out = dir / "built.pdf";
  EXPECT_TRUE(save_document(document, out, new_cancel_token(), {}).ok());
  const auto check = fixtures::qpdf_check(out);
  EXPECT_TRUE(check.ok) << check.output;
  return fixtures::page_texts(out);
}

TEST(DocBuilder, CollectsOnlyWhatTheChosenPagesReach) {
  const PdfDocument source = linked_document();
  auto collected = collect_page_objects(source, {3});
  ASSERT_TRUE(collected.ok());
  std::size_t pages = 0, fonts = 0;
  for (const ObjectRef& ref : collected->objects) {
    pages += source.get(ref)->type() == "Page";
    fonts += source.get(ref)->type() == "Font";
  }
  EXPECT_EQ(pages, 1u);  // the link's target page is not pulled in
  // Courier is used by page 2 alone, so a single font also shows that nothing behind the link was
  // collected.
  EXPECT_EQ(fonts, 1u);
  EXPECT_EQ(collect_page_objects(source, {}).error().message(), "cannot build a PDF with zero pages");
  // Page numbers start at 1, so 4 is the first one past the end of this three-page source.
  EXPECT_EQ(collect_page_objects(source, {4}).error().message(),
            "Invalid page range: page 4 not found in source PDF");
}

TEST(DocBuilder, BuildsFromPagesOfOneDocument) {
  fixtures::TempDir dir;
  const PdfDocument source = linked_document();
  auto built = build_from_pages(source, {3, 1});
  ASSERT_TRUE(built.ok()) << built.error().message();
  // Pages 3 and 1 share Helvetica, which must be copied once for both, and Courier stays behind
  // with page 2.
  EXPECT_EQ(count_type(*built, "Font"), 1u);
  EXPECT_EQ(count_type(*built, "Pages"), 1u);
  // Consecutive numbers, the pages first in page order.
  const auto ids = collect_object_ids(*built);
  // Index 0 must hold object 1, index 1 object 2 and so on, with generation 0: a gap left by a
  // dropped object would shift the rest and fail here.
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], (ObjectRef{static_cast<std::uint32_t>(i + 1), 0}));
  EXPECT_EQ(built->page_refs(), (std::vector<ObjectRef>{{1, 0}, {2, 0}}));
  // The link's destination page was not copied: the link stays and leads nowhere, neither to a
  // stale number nor to a null page.
  const PdfDictionary* page = built->get({1, 0})->as_dictionary();
  const PdfObject* link = built->resolve((*page->get("Annots")->as_array())[0]);
  ASSERT_TRUE(link && link->is_dictionary());
  EXPECT_EQ(link->as_dictionary()->get_name("Subtype"), "Link");
  EXPECT_FALSE(link->as_dictionary()->has("Dest"));
  EXPECT_EQ(saved_page_texts(*built, dir), (std::vector<std::string>{"Page 3", "Page 1"}));
}

TEST(DocBuilder, APageChosenTwiceGetsTwoPageObjects) {
  fixtures::TempDir dir;
  // The source is a temporary that is gone after this statement, so the built document must hold
  // everything the later save needs.
  auto built = build_from_pages(linked_document(), {2, 2});
  ASSERT_TRUE(built.ok());
  const auto pages = built->page_refs();
  ASSERT_EQ(pages.size(), 2u);
  // Two entries for the same object would also give two page references, so the count alone does
  // not prove that the page was duplicated.
  EXPECT_NE(pages[0], pages[1]);
  EXPECT_EQ(saved_page_texts(*built, dir), (std::vector<std::string>{"Page 2", "Page 2"}));
}

TEST(DocBuilder, InheritedAttributesSurviveABuild) {
  fixtures::TempDir dir;
  auto source = load_document_from_memory(
      fixtures::make_pdf({.pages = 4, .width = 200, .height = 300, .inherit = true, .rotate = 90}), std::nullopt);
  ASSERT_TRUE(source.ok());
  // The built document gets a page tree of its own. Size or rotation that a page took from the
  // source's tree would be lost unless the build carries it over.
  auto built = build_from_pages(*source, {4, 2});
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(saved_page_texts(*built, dir), (std::vector<std::string>{"Page 4", "Page 2"}));
  // Reads the file that saved_page_texts has just left in the directory, so this must come after
  // that call.
  const std::string info =
      fixtures::run_command("pdfinfo -f 1 -l 2 " + fixtures::shell_quote((dir / "built.pdf").string()));
  EXPECT_NE(info.find("Page    1 size:  200 x 300 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 rot:   90"), std::string::npos) << info;
}

TEST(DocBuilder, InterleavesSourcesLoadingEachOnce) {
  fixtures::TempDir dir;
  fixtures::write_file(dir / "a.pdf", fixtures::make_pdf({.pages = 3, .label = "Alpha"}));
  fixtures::write_file(dir / "b.pdf", fixtures::make_pdf({.pages = 2, .label = "Beta"}));
  fixtures::write_file(dir / "locked.pdf", fixtures::encrypt_pdf(fixtures::make_pdf({.pages = 1, .label = "Locked"}),
                                                                 fixtures::Cipher::Aes128, "pw", "pw"));
  PasswordMap passwords;
  // The password is filed under the canonical path of the file, whereas the items below name it by
  // its plain path.
  passwords.insert(canonical_path(dir / "locked.pdf"), "pw");
  DocBuilder builder(passwords);
  // Nothing is received until the build is over, so the channel needs room for all the events at
  // once; four are expected and 16 fit.
  auto [sender, receiver] = bounded_channel<ProgressEvent>(16);
  const std::vector<DocBuilder::Item> items = {
      {dir / "a.pdf", 1}, {dir / "b.pdf", 1}, {dir / "a.pdf", 2}, {dir / "a.pdf", 2}, {dir / "locked.pdf", 1}};
  ASSERT_TRUE(builder.add_pages(items, sender, {}).ok());
  auto built = builder.build();
  ASSERT_TRUE(built.ok()) << built.error().message();
  EXPECT_EQ(built->version, "1.5");
  // Resources are imported once per source, however often its pages come back.
  EXPECT_EQ(count_type(*built, "Font"), 3u);
  // Five pages come from four different source pages, because Alpha 2 is chosen twice and each
  // choice gets its own page object.
  EXPECT_EQ(count_type(*built, "Page"), 5u);
  EXPECT_EQ(saved_page_texts(*built, dir),
            (std::vector<std::string>{"Alpha 1", "Beta 1", "Alpha 2", "Alpha 2", "Locked 1"}));
  // Giving up the sender closes the channel, which lets the receiving loop end after the last
  // event instead of waiting for another.
  sender.reset();
  std::vector<ProgressEvent> events;
  while (auto e = receiver.recv()) events.push_back(*e);
  // Progress is sent once for each run of neighbouring items from one file, with the pages done so
  // far. The two Alpha 2 items form one run, so the count goes from 2 straight to 4.
  EXPECT_EQ(events, (std::vector<ProgressEvent>{event::Pages{1, 5}, event::Pages{2, 5}, event::Pages{4, 5},
                                                event::Pages{5, 5}}));
}

TEST(DocBuilder, Failures) {
  fixtures::TempDir dir;
  fixtures::write_file(dir / "a.pdf", fixtures::make_pdf({.pages = 1}));
  fixtures::write_file(dir / "locked.pdf",
                       fixtures::encrypt_pdf(fixtures::make_pdf({.pages = 1}), fixtures::Cipher::Aes256, "pw", "pw"));
  EXPECT_EQ(DocBuilder(PasswordMap{}).build().error().message(), "no pages to write");

  DocBuilder missing_page{PasswordMap{}};
  EXPECT_EQ(missing_page.add_pages({{dir / "a.pdf", 2}}, {}, {}).error().kind(), ErrorKind::InvalidPageRange);
  DocBuilder locked{PasswordMap{}};
  // The password map is empty, so the file cannot be opened; the error asks for a password rather
  // than calling the PDF bad.
  EXPECT_EQ(locked.add_pages({{dir / "locked.pdf", 1}}, {}, {}).error().kind(), ErrorKind::PasswordRequired);

  CancelToken token = new_cancel_token();
  // Cancelled before the call, with a page that does exist, so the token is the sole reason for
  // the failure.
  token.cancel();
  DocBuilder cancelled{PasswordMap{}};
  EXPECT_EQ(cancelled.add_pages({{dir / "a.pdf", 1}}, {}, token).error().message(), "Operation cancelled.");
}

// "full.name=value" of each terminal field the document's form lists, with " x<n>" for a field
// of several widgets.
std::vector<std::string> form_fields(const PdfDocument& document) {
  std::vector<std::string> out;
  const PdfObject* listed = document.catalog()->get("AcroForm");
  // The form may stand directly in the catalog or behind a reference; resolving handles both. A
  // document without one gives an empty list.
  const PdfDictionary* form = listed ? document.resolve(*listed)->as_dictionary() : nullptr;
  if (!form) return out;
  std::vector<std::pair<const PdfObject*, std::string>> stack;
  for (const PdfObject& field : *form->get("Fields")->as_array()) stack.emplace_back(&field, "");
  // The stack hands out its last item first, so the fields go in reversed, as the kids do below.
  // The result is in document order, group.a before group.b.
  std::reverse(stack.begin(), stack.end());
  while (!stack.empty()) {
    // The pair is copied out before the pop; a reference to the top of the stack would dangle on
    // the next line.
    auto [item, prefix] = stack.back();
    stack.pop_back();
    const PdfDictionary* field = document.resolve(*item)->as_dictionary();
    std::string name = prefix;
    if (const PdfObject* partial = field->get("T"))
      name += (name.empty() ? "" : ".") + std::string(*partial->as_string());
    const PdfArray* kids = field->get("Kids") ? document.resolve(*field->get("Kids"))->as_array() : nullptr;
    // Kids with a partial name are fields of their own, those without are widgets of this field.
    // The first kid decides for all its siblings.
    const bool named_kids = kids && !kids->empty() && document.resolve(kids->front())->as_dictionary()->has("T");
    if (named_kids) {
      for (auto kid = kids->rbegin(); kid != kids->rend(); ++kid) stack.emplace_back(&*kid, name);
      continue;
    }
    const PdfObject* value = field->get("V") ? document.resolve(*field->get("V")) : nullptr;
    // A missing value, or one that is not a string, leaves the text after the equals sign empty.
    std::string text = name + "=" + std::string(value ? value->as_string().value_or("") : "");
    if (kids && kids->size() > 1) text += " x" + std::to_string(kids->size());
    out.push_back(text);
  }
  return out;
}

TEST(DocBuilder, KeepsTheLayersOfItsSources) {
  fixtures::TempDir dir;
  const fs::path layered = fixtures::write_file(dir / "layered.pdf", fixtures::hidden_layer_pdf());
  const fs::path again = fixtures::write_file(dir / "again.pdf", fixtures::hidden_layer_pdf());
  const fs::path plain = fixtures::write_file(dir / "plain.pdf", fixtures::make_pdf({.pages = 1, .label = "Plain"}));
  // Establishes that the reading tool respects the hidden layer in the input. Otherwise the same
  // texts in the outputs would say nothing about whether the layer was kept.
  ASSERT_EQ(fixtures::page_texts(layered), (std::vector<std::string>{"Visible", "Page 2"}));
  auto source = load_document(layered, std::nullopt);
  auto extracted = build_from_pages(*source, {1});
  ASSERT_TRUE(extracted.ok());
  EXPECT_EQ(saved_page_texts(*extracted, dir), std::vector<std::string>{"Visible"});

  struct Case {
    std::vector<DocBuilder::Item> items;
    std::vector<std::string> texts;
  };
  // In the first case another file stands between the two layered pages, so the layered source is
  // taken up again after its first import.
  const std::vector<Case> cases = {
      {{{layered, 1}, {plain, 1}, {layered, 2}}, {"Visible", "Plain 1", "Page 2"}},
      // Two sources' layers in one document: each stays hidden.
      {{{layered, 1}, {again, 1}}, {"Visible", "Visible"}},
  };
  for (const Case& c : cases) {
    DocBuilder builder(PasswordMap{});
    ASSERT_TRUE(builder.add_pages(c.items, {}, {}).ok());
    auto built = builder.build();
    ASSERT_TRUE(built.ok()) << built.error().message();
    EXPECT_EQ(saved_page_texts(*built, dir), c.texts);
  }
}

TEST(DocBuilder, KeepsTheFormOfTheKeptPages) {
  fixtures::TempDir dir;
  const fs::path form = fixtures::write_file(dir / "form.pdf", fixtures::need_appearances_form_pdf());
  const fs::path plain = fixtures::write_file(dir / "plain.pdf", fixtures::make_pdf({.pages = 2, .label = "Plain"}));
  auto source = load_document(form, std::nullopt);
  ASSERT_TRUE(source.ok());
  // Viewers draw the values only from the form: its NeedAppearances, DR and DA.
  const auto shows_values = [&](const PdfDocument& document, const std::vector<std::string>& values) {
    const PdfObject* listed = document.catalog()->get("AcroForm");
    const PdfDictionary* acroform = listed ? document.resolve(*listed)->as_dictionary() : nullptr;
    // Leaves just this lambda when there is no form, before the lines below would use the null
    // pointer.
    ASSERT_NE(acroform, nullptr);
    EXPECT_EQ(acroform->get("NeedAppearances")->as_bool(), true);
    EXPECT_EQ(acroform->get("DA")->as_string(), "/Helv 12 Tf 0 g");
    EXPECT_TRUE(document.resolve(*acroform->get("DR"))->as_dictionary()->get("Font")->as_dictionary()->has("Helv"));
    // The texts of all pages are joined, so a value counts as shown on whichever page it stands.
    std::string shown;
    for (const std::string& text : saved_page_texts(document, dir)) shown += text + "\n";
    for (const std::string& value : values)
      EXPECT_NE(shown.find(value), std::string::npos) << value << " in " << shown;
  };

  struct ExtractCase {
    std::vector<std::uint32_t> pages;
    std::vector<std::string> fields;
    std::vector<std::string> values;
  };
  // The group has one field on page 1 and one on page 3, so choosing both keeps both. Page 2 alone
  // keeps its city field, and the group must vanish with its pages.
  const std::vector<ExtractCase> extracts = {
      {{1, 3}, {"name=Alice", "group.a=one", "group.b=three"}, {"Alice", "one", "three"}},
      {{2}, {"city=Paris"}, {"Paris"}},
  };
  for (const ExtractCase& c : extracts) {
    auto built = build_from_pages(*source, c.pages);
    ASSERT_TRUE(built.ok()) << built.error().message();
    EXPECT_EQ(form_fields(*built), c.fields);
    shows_values(*built, c.values);
  }

  struct BuildCase {
    std::vector<DocBuilder::Item> items;
    std::vector<std::string> fields;
  };
  // Each case lists the items in output order and then the fields of the one form they must end up
  // in, in the order form_fields reports them.
  const std::vector<BuildCase> builds = {
      // Insert: a page that comes back gives its field one more widget, not a second field.
      {{{plain, 1}, {form, 2}, {plain, 2}, {form, 2}, {form, 3}}, {"city=Paris x2", "group.b=three"}},
      // Mix: the pages of one field come in separate imports and still make one field.
      {{{form, 1}, {plain, 1}, {form, 3}}, {"name=Alice", "group.a=one", "group.b=three"}},
  };
  for (const BuildCase& c : builds) {
    DocBuilder builder(PasswordMap{});
    ASSERT_TRUE(builder.add_pages(c.items, {}, {}).ok());
    auto built = builder.build();
    ASSERT_TRUE(built.ok()) << built.error().message();
    EXPECT_EQ(form_fields(*built), c.fields);
    // Takes five characters after the equals sign of the first field: "city=Paris x2" gives
    // "Paris", without the widget count. A first field whose value is not five characters long
    // would need another cut.
    shows_values(*built, {c.fields.front().substr(c.fields.front().find('=') + 1, 5)});
  }
}

TEST(DocBuilder, AFormWithoutFieldsAddsNothing) {
  fixtures::PdfBuilder pdf;
  const int catalog = pdf.reserve(), tree = pdf.reserve();
  // The page below has no resources, so this font can be reached solely through the form's default
  // resources. Finding it in the output would mean that an empty form had been copied.
  const int helv = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Name /Helv >>");
  const int content = pdf.add_stream("", fixtures::page_content("Page", 1));
  const int page = pdf.add("<< /Type /Page /Parent " + std::to_string(tree) +
                           " 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(content) + " 0 R >>");
  pdf.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) +
                       " 0 R /AcroForm << /Fields [] /DR << /Font << /Helv " + std::to_string(helv) +
                       " 0 R >> >> >> >>");
  auto source = load_document_from_memory(pdf.build(catalog), std::nullopt);
  auto built = build_from_pages(*source, {1});
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(count_type(*built, "Font"), 0u);
  EXPECT_FALSE(built->catalog()->has("AcroForm"));
}

TEST(DocBuilder, OperationsBuiltFromPagesKeepLayersAndForms) {
  fixtures::TempDir dir;
  const fs::path layered = fixtures::write_file(dir / "layered.pdf", fixtures::hidden_layer_pdf());
  const fs::path form = fixtures::write_file(dir / "form.pdf", fixtures::need_appearances_form_pdf());
  const fs::path plain = fixtures::write_file(dir / "plain.pdf", fixtures::make_pdf({.pages = 2, .label = "Plain"}));
  // Every output's pages, one text per page, across all its files.
  const auto shown = [](const std::vector<fs::path>& outputs) {
    std::vector<std::string> texts;
    for (const fs::path& output : outputs) {
      EXPECT_TRUE(fixtures::qpdf_check(output).ok) << output;
      for (std::string text : fixtures::page_texts(output)) {
        // A page's lines become one string so that each page fits one expected text. Neighbouring
        // spaces are not merged, hence the double spaces in the expectations.
        std::replace(text.begin(), text.end(), '\n', ' ');
        texts.push_back(text);
      }
    }
    return texts;
  };
  const auto split = [&](const fs::path& input) {
    SplitOptions options;
    options.input = input;
    // Each input gets its own directory, named after its stem, so the chunks of the two splits
    // stay apart.
    options.output_dir = dir / ("split_" + input.stem().string());
    return split_document(options).value();
  };
  const auto insert = [&](const fs::path& inserted, const std::string& pages) {
    InsertOptions options;
    options.base = plain;
    options.insert = inserted;
    options.insert_pages = pages;
    options.output = dir / ("insert_" + inserted.stem().string() + ".pdf");
    EXPECT_TRUE(insert_pages_every(options).ok());
    return std::vector<fs::path>{options.output};
  };
  MixOptions mix;
  mix.inputs = {MixInput{fixtures::row(layered)}, MixInput{fixtures::row(form)}};
  mix.output = dir / "mixed.pdf";
  ASSERT_TRUE(mix_documents(mix).ok());

  // The chunks' pages are listed in one sequence, so these expectations do not depend on where the
  // document was cut.
  EXPECT_EQ(shown(split(layered)), (std::vector<std::string>{"Visible", "Page 2"}));
  EXPECT_EQ(shown(split(form)), (std::vector<std::string>{"Page 1  one Alice", "Page 2  Paris", "Page 3  three"}));
  // The base has two pages and the inserted page appears between them, with no further copy after
  // the last one.
  EXPECT_EQ(shown(insert(layered, "1")), (std::vector<std::string>{"Plain 1", "Visible", "Plain 2"}));
  EXPECT_EQ(shown(insert(form, "2")), (std::vector<std::string>{"Plain 1", "Page 2  Paris", "Plain 2"}));
  // The inputs take turns page by page. The layered file ends after two pages, and the third page
  // of the form follows by itself.
  EXPECT_EQ(shown({mix.output}),
            (std::vector<std::string>{"Visible", "Page 1  one Alice", "Page 2", "Page 2  Paris", "Page 3  three"}));
}

TEST(DocBuilder, ResolvesDictionaries) {
  PdfDocument document;
  // The document holds a dictionary as object 1 and an integer as object 2. Object 7, used below,
  // is deliberately absent.
  document.set({1, 0}, PdfDictionary{{"A", PdfObject::integer(1)}});
  document.set({2, 0}, PdfObject::integer(2));
  const PdfObject indirect = ObjectRef{1, 0}, direct = PdfDictionary{{"B", PdfObject::integer(3)}};
  EXPECT_EQ(document.resolve_dictionary(&indirect)->get_integer("A"), 1);
  EXPECT_EQ(document.resolve_dictionary(&direct)->get_integer("B"), 3);
  // A null pointer gives null back, so the result of a lookup for a missing key can be passed on
  // without a check.
  EXPECT_EQ(document.resolve_dictionary(nullptr), nullptr);
  // Values that lead to no dictionary; as an input's AcroForm, each fails the input with what it is.
  struct Case {
    PdfObject value;
    ErrorKind kind;
    std::string detail;
  };
  // A bad reference is reported as a PDF error with its object number, whether the object has the
  // wrong type or does not exist; a direct value of the wrong type has no number to name and gets
  // the general kind.
  const std::vector<Case> cases = {
      {ObjectRef{2, 0}, ErrorKind::Pdf, "object (2, 0) is not a dictionary"},
      {ObjectRef{7, 0}, ErrorKind::Pdf, "object (7, 0) not found"},
      {PdfObject::integer(4), ErrorKind::Other, "expected dictionary object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    // The lookup answers null in all three cases and cannot say which one it met; collect_fields
    // must tell them apart in its error.
    EXPECT_EQ(document.resolve_dictionary(&c.value), nullptr);
    FormState state;
    const VoidResult collected =
        collect_fields(document, PdfDictionary{{"AcroForm", c.value}}, AcroFormPolicy::MergeRenaming, state);
    ASSERT_FALSE(collected);
    EXPECT_EQ(collected.error().kind(), c.kind);
    EXPECT_EQ(collected.error().detail(), c.detail);
  }
}

}  // namespace
}  // namespace pdf_core
