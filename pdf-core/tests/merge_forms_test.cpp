/*
 * Merges small form files under each AcroForm policy and checks that the resulting form is usable.
 * form_of examines a document from two sides, climbing from the pages' widgets through Parent and
 * descending from Fields through Kids, and sums up both walks in a Form. The MergeForms fixture
 * writes the inputs, merges them, has qpdf check the output and loads it again for that
 * examination. Field graphs with loops go through run_merge, while the naming rules are tested on
 * collect_fields directly.
 */
#include "operations/merge/form_fields.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "damaged_fixtures.hpp"
#include "fixtures.hpp"
#include "merge_fixtures.hpp"
#include "operations/merge/text_string.hpp"
#include "pdf_core/merge.hpp"
#include "split_fixtures.hpp"

namespace pdf_core {
namespace {

// Takes T either as a string, which is decoded, or as a name object, whose text is used as it is.
// The field must have a T of one of these types, since neither pointer is checked.
std::string field_name(const PdfDocument& document, const PdfDictionary& field) {
  const PdfObject* t = document.resolve(*field.get("T"));
  if (const auto bytes = t->as_string()) return decode_text_string(*bytes);
  return std::string(*t->as_name());
}

// What a merged file's form looks like to a form filler.
struct Form {
  bool has_acroform = false;
  std::vector<std::string> names;  // top-level fields, in Fields order
  // Runs parallel to names: fields[i] is the object whose name is names[i], which the tests use to
  // reach a field by its position.
  std::vector<ObjectRef> fields;
  // Counted per entry in the pages' Annots, so a widget listed on two pages would count twice.
  std::size_t widgets = 0;
  std::size_t unlisted_widgets = 0;  // widgets whose field is not reachable from Fields
  std::size_t reached_widgets = 0;   // the pages' widgets met walking down the Kids from Fields
  bool tree = true;                  // that walk meets no object twice
  std::size_t other_annotations = 0;
  // Points into the examined document and is valid only while that document lives; null when there
  // is no form.
  const PdfDictionary* acroform = nullptr;
};

// Files are read as they come: a /Parent chain longer than this is taken for a loop.
constexpr int longest_field_chain = 64;

// Expects output of a merge, not arbitrary files: entries of Fields and widgets in Annots must be
// references, because as_reference is dereferenced unchecked.
Form form_of(const PdfDocument& document) {
  Form form;
  const PdfObject* acroform = document.catalog()->get("AcroForm");
  if (acroform) {
    form.has_acroform = true;
    form.acroform = &fixtures::dict_at(document, *acroform);
    for (const PdfObject& field : *document.resolve(*form.acroform->get("Fields"))->as_array()) {
      form.fields.push_back(*field.as_reference());
      form.names.push_back(field_name(document, fixtures::dict_at(document, field)));
    }
  }
  std::vector<ObjectRef> widgets;
  for (std::size_t p = 0; p < document.page_refs().size(); ++p) {
    const PdfObject* annots = fixtures::page_dict(document, p).get("Annots");
    if (!annots) continue;
    for (const PdfObject& item : *document.resolve(*annots)->as_array()) {
      const PdfDictionary& annotation = fixtures::dict_at(document, item);
      if (annotation.get_name("Subtype") != "Widget") {
        ++form.other_annotations;
        continue;
      }
      ++form.widgets;
      widgets.push_back(*item.as_reference());
      bool listed = false;
      // The climb starts at the widget itself, because a field with a single widget may share one
      // dictionary with it and then stands in Fields directly.
      ObjectRef node = widgets.back();
      for (int hops = 0; hops < longest_field_chain && !listed; ++hops) {
        listed = std::find(form.fields.begin(), form.fields.end(), node) != form.fields.end();
        // Climbing ends at a listed field, at a node without Parent, or when the hop limit is used
        // up. In the last two cases the widget counts as unlisted.
        const auto parent = fixtures::dict_at(document, PdfObject(node)).get_reference("Parent");
        if (!parent) break;
        node = *parent;
      }
      if (!listed) ++form.unlisted_widgets;
    }
  }
  RefSet met;
  // Filled in reverse so that popping from the back visits the fields in Fields order: A, B is
  // stored as B, A and A comes off first.
  std::vector<ObjectRef> stack(form.fields.rbegin(), form.fields.rend());
  while (!stack.empty()) {
    const ObjectRef node = stack.back();
    stack.pop_back();
    // A node seen before is not entered again. That is what ends the walk on a Kids loop, and it
    // also catches a kid shared by two fields or a field listed twice.
    if (!met.insert(node).second) {
      form.tree = false;
      continue;
    }
    if (std::find(widgets.begin(), widgets.end(), node) != widgets.end()) ++form.reached_widgets;
    const PdfObject* kids = fixtures::dict_at(document, PdfObject(node)).get("Kids");
    // The conditional gives a PdfArray by value, which the loop keeps alive; a node without Kids
    // simply gives an empty one.
    for (const PdfObject& kid : kids ? *document.resolve(*kids)->as_array() : PdfArray()) {
      if (const auto ref = kid.as_reference()) stack.push_back(*ref);
    }
  }
  return form;
}

// Four of the inputs use the field name Name on purpose, or would clash with it when merged: three
// text fields and, in check.pdf, a button. Each test picks the files whose clash it needs.
class MergeForms : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::write_file(
        dir / "one.pdf",
        fixtures::form_pdf({.fields = {{"Name", "Alice"}, {"Email", "alice@example.org"}}, .label = "One"}));
    // Has a form-wide default appearance unlike that of one.pdf, so a merge cannot keep both at
    // form level.
    fixtures::write_file(dir / "two.pdf",
                         fixtures::form_pdf({.fields = {{"Name", "Bob", true}, {"Other", "Elsewhere"}},
                                             .label = "Two",
                                             .default_appearance = "/Helv 10 Tf 1 0 0 rg"}));
    // Carol's field stores its T as a name object instead of a string, and the link gives the page
    // an annotation that is not a widget.
    fixtures::write_file(
        dir / "three.pdf",
        fixtures::form_pdf({.fields = {{"Name", "Carol", false, "Tx", true}, {"Agree", "Agreed", false, "Btn"}},
                            .label = "Three",
                            .link = true}));
    fixtures::write_file(dir / "check.pdf",
                         fixtures::form_pdf({.fields = {{"Name", "Ticked", false, "Btn"}}, .label = "Check"}));
    fixtures::write_file(dir / "plain.pdf", fixtures::make_pdf({.pages = 1, .label = "Plain"}));
  }

  // Besides returning the reloaded output, each call replaces texts with the page texts of that
  // output. Status messages are appended to statuses when a vector is passed.
  PdfDocument merge(const std::vector<std::string>& files, AcroFormPolicy policy,
                    std::vector<std::string>* statuses = nullptr) {
    auto [sender, receiver] = bounded_channel<ProgressEvent>(progress_channel_capacity);
    MergeOptions options;
    for (const std::string& f : files) options.inputs.push_back(fixtures::merge_input(dir / f));
    options.output = dir / "out.pdf";
    // Tests may merge more than once into the same out.pdf.
    options.overwrite = true;
    options.acroforms = policy;
    options.progress = std::move(sender);
    auto result = merge_documents(std::move(options));
    // An EXPECT is needed because GoogleTest's ASSERT macros return without a value, which a
    // function returning a document cannot do.
    EXPECT_TRUE(result.ok()) << result.error().message();
    // A handful of events for these one-page inputs: the channel holds them all.
    for (;;) {
      auto received = receiver.try_recv();
      const auto* event = std::get_if<ProgressEvent>(&received);
      // Anything other than an event, such as an empty channel, ends the draining. The merge has
      // already returned, so nothing more is on its way.
      if (!event) break;
      if (const auto* status = std::get_if<event::Status>(event); status && statuses)
        statuses->push_back(status->text);
    }
    const auto check = fixtures::qpdf_check(dir / "out.pdf");
    EXPECT_TRUE(check.ok) << check.output;
    texts = fixtures::page_texts(dir / "out.pdf");
    return fixtures::load(dir / "out.pdf");
  }

  fixtures::TempDir dir;
  std::vector<std::string> texts;
};

TEST_F(MergeForms, MergeRenamingGivesRepeatedNamesACounter) {
  const PdfDocument out = merge({"one.pdf", "two.pdf", "three.pdf"}, AcroFormPolicy::MergeRenaming);
  const Form form = form_of(out);
  // Names are given in input order: the first Name keeps its name, the one from two.pdf becomes
  // Name_2 and the one from three.pdf Name_3. Names without a clash stay unchanged.
  EXPECT_EQ(form.names, (std::vector<std::string>{"Name", "Email", "Name_2", "Other", "Name_3", "Agree"}));
  EXPECT_EQ(form.widgets, 6u);
  EXPECT_EQ(form.unlisted_widgets, 0u);
  // A name object becomes a literal string when it is renamed.
  EXPECT_TRUE(fixtures::dict_at(out, PdfObject(form.fields[4])).get("T")->is_string());
  // The defaults the fields were drawn with travel along; the second input's own DA stays with
  // its fields. No input asked viewers to draw the fields anew, so the merge does not either.
  EXPECT_FALSE(form.acroform->has("NeedAppearances"));
  EXPECT_TRUE(fixtures::dict_at(out, *form.acroform->get("DR")).get("Font")->as_dictionary()->has("Helv"));
  EXPECT_EQ(form.acroform->get("DA")->as_string(), "/Helv 0 Tf 0 g");
  // Field 2 is Name_2 from two.pdf. The form-level DA comes from one.pdf, so this field has to
  // carry its old default itself, or viewers would draw it in another size and colour. Field 0
  // already agrees with the form and needs no copy.
  EXPECT_EQ(fixtures::dict_at(out, PdfObject(form.fields[2])).get("DA")->as_string(), "/Helv 10 Tf 1 0 0 rg");
  EXPECT_FALSE(fixtures::dict_at(out, PdfObject(form.fields[0])).has("DA"));
  // The widgets' own appearances show the values.
  ASSERT_EQ(texts.size(), 3u);
  for (const auto& [page, value] : std::vector<std::pair<std::size_t, std::string>>{
           {0, "Alice"}, {0, "alice@example.org"}, {1, "Bob"}, {1, "Elsewhere"}, {2, "Carol"}}) {
    EXPECT_NE(texts[page].find(value), std::string::npos) << value;
  }
}

TEST_F(MergeForms, MergeFieldsJoinsWidgetsOfOneNameIntoOneField) {
  const PdfDocument out = merge({"one.pdf", "two.pdf", "three.pdf", "check.pdf"}, AcroFormPolicy::MergeFields);
  const Form form = form_of(out);
  // The check box cannot share a text field's value: it keeps a name of its own.
  EXPECT_EQ(form.names, (std::vector<std::string>{"Name", "Email", "Other", "Agree", "Name_2"}));
  // Joining reduces the fields, not the widgets: 2 + 2 + 2 + 1 remain, although only five
  // top-level names are left.
  EXPECT_EQ(form.widgets, 7u);
  EXPECT_EQ(form.unlisted_widgets, 0u);
  const PdfDictionary& name = fixtures::dict_at(out, PdfObject(form.fields[0]));
  EXPECT_EQ(name.get("Kids")->as_array()->size(), 3u);
  // The first input's value wins; Bob and Carol are not kept as values of the joined field.
  EXPECT_EQ(name.get("V")->as_string(), "Alice");
  EXPECT_EQ(name.get_name("FT"), "Tx");
  for (const PdfObject& kid : *name.get("Kids")->as_array()) {
    const PdfDictionary& widget = fixtures::dict_at(out, kid);
    // A kid with a T would be a field of its own below Name. Without it, the kid is just one more
    // widget of the parent field.
    EXPECT_FALSE(widget.has("T"));
    EXPECT_EQ(*widget.get("Parent"), PdfObject(form.fields[0]));
  }
}

TEST_F(MergeForms, FlattenKeepsTheValuesVisibleAndDropsTheForm) {
  const PdfDocument out = merge({"one.pdf", "three.pdf", "check.pdf"}, AcroFormPolicy::Flatten);
  const Form form = form_of(out);
  EXPECT_FALSE(form.has_acroform);
  EXPECT_EQ(form.widgets, 0u);
  // Only three.pdf has a link, and flattening must take away widgets alone.
  EXPECT_EQ(form.other_annotations, 1u);  // the link stays
  EXPECT_EQ(texts, (std::vector<std::string>{"One 1\n\nAlice\nalice@example.org", "Three 1\n\nCarol\nAgreed",
                                             "Check 1\n\nTicked"}));
  // The drawn values sit where the widgets were.
  const std::string bbox =
      fixtures::run_command("pdftotext -bbox -f 1 -l 1 " + fixtures::shell_quote((dir / "out.pdf").string()) + " -");
  // Matches any yMin that begins with 14, so the check fixes the left edge exactly but the height
  // only roughly.
  EXPECT_NE(bbox.find("xMin=\"74.000000\" yMin=\"14"), std::string::npos) << bbox;
}

TEST_F(MergeForms, DiscardFormsKeepsTheWidgetsButNoForm) {
  std::vector<std::string> statuses;
  const PdfDocument out = merge({"one.pdf", "two.pdf"}, AcroFormPolicy::DiscardForms, &statuses);
  const Form form = form_of(out);
  EXPECT_FALSE(form.has_acroform);
  EXPECT_EQ(form.widgets, 4u);
  // With the form discarded, the field merging step must not even be announced.
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Merging AcroForm fields…"), 0);
}

TEST_F(MergeForms, InputsWithoutFormsGiveNoForm) {
  for (AcroFormPolicy policy : {AcroFormPolicy::MergeFields, AcroFormPolicy::MergeRenaming}) {
    std::vector<std::string> statuses;
    const PdfDocument out = merge({"plain.pdf", "plain.pdf"}, policy, &statuses);
    EXPECT_FALSE(form_of(out).has_acroform);
    // The step is announced once per run, whether or not the inputs turn out to have fields.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Merging AcroForm fields…"), 1);
  }
}

// A field graph that is not a tree (a field listing itself, once or twice, a /Kids loop, a
// /Parent loop), merged with itself through the job body under every policy: the run succeeds, the
// pages show what the input's page shows, and the form is one a filler can use. Joined, the
// fields form a tree that leads to both widgets.
TEST(MergeFormLoops, FieldGraphsThatAreNoTreesMergeWithThemselvesUnderEveryPolicy) {
  for (const fixtures::LoopCase& c : fixtures::loop_cases()) {
    // loop_cases also covers loops outside of forms, which say nothing about fields.
    if (!fixtures::is_form_loop(c.kind)) continue;
    SCOPED_TRACE(c.name);
    fixtures::TempDir dir;
    const fs::path in = fixtures::write_file(dir / "in.pdf", fixtures::loop_pdf(c.kind));
    const std::vector<std::string> shown = fixtures::page_texts(in);
    // Makes sure the damaged input itself shows its value; otherwise comparing the output with it
    // below would prove little.
    ASSERT_EQ(shown, (std::vector<std::string>{"Page 1\n\nAlice"}));
    for (const AcroFormPolicy policy : {AcroFormPolicy::MergeRenaming, AcroFormPolicy::MergeFields,
                                        AcroFormPolicy::Flatten, AcroFormPolicy::DiscardForms}) {
      SCOPED_TRACE(static_cast<int>(policy));
      MergeOptions job;
      job.inputs = {fixtures::merge_input(in), fixtures::merge_input(in)};
      job.output = dir / "out.pdf";
      job.overwrite = true;
      job.acroforms = policy;
      auto [outcome, cleared] = fixtures::run_to_outcome<std::uint32_t>(
          [&](auto outcome, auto flag) { run_merge(job, {}, std::move(outcome), std::move(flag)); });
      // The input has one page and is merged with itself, hence two.
      ASSERT_EQ(outcome, (Outcome<std::uint32_t>{std::uint32_t{2}}));
      EXPECT_TRUE(cleared);
      const auto check = fixtures::qpdf_check(dir / "out.pdf");
      EXPECT_TRUE(check.ok) << check.output;
      EXPECT_EQ(fixtures::page_texts(dir / "out.pdf"), (std::vector<std::string>{shown[0], shown[0]}));

      // The loaded document is a temporary that is gone after this statement. Only the counts,
      // names and flags may be used from here on, not form.acroform.
      const Form form = form_of(fixtures::load(dir / "out.pdf"));
      const bool gathered = policy == AcroFormPolicy::MergeRenaming || policy == AcroFormPolicy::MergeFields;
      EXPECT_EQ(form.has_acroform, gathered);
      // Flattening draws the widgets into the page and removes them. Discarding drops just the
      // form, so one widget per copy stays.
      EXPECT_EQ(form.widgets, policy == AcroFormPolicy::Flatten ? 0u : 2u);
      if (!gathered) continue;
      EXPECT_EQ(form.unlisted_widgets, 0u);
      if (policy == AcroFormPolicy::MergeRenaming) {
        EXPECT_EQ(form.names, (std::vector<std::string>{"top", "top_2"}));
      } else {
        EXPECT_EQ(form.names, (std::vector<std::string>{"top"}));
        // Checked for joined fields only. Both widgets must be met from the single field top, each
        // without passing any object twice.
        EXPECT_TRUE(form.tree);
        EXPECT_EQ(form.reached_widgets, 2u);
      }
    }
  }
}

TEST(MergeFormNames, RenamedNamesNeverClashAndKeepTheirEncoding) {
  PdfDocument document;
  const auto field = [&](std::uint32_t n, PdfObject t) {
    document.set({n, 0}, PdfDictionary{{"FT", PdfObject::name("Tx")}, {"T", std::move(t)}});
    return PdfObject(ObjectRef{n, 0});
  };
  // The length is given because the text contains zero bytes, at which a plain literal would end:
  // two for the byte order mark and two for each character make 6.
  const std::string utf16 = std::string("\xFE\xFF\x00N\x00\xE9", 6);  // "Né"
  // Name_2 is already taken by the second field, so the third, again called Name, has to move on
  // to Name_3. The null entry must be skipped.
  PdfArray fields{field(1, PdfObject::string("Name")), field(2, PdfObject::string("Name_2")),
                  field(3, PdfObject::string("Name")), field(4, PdfObject::string(utf16)),
                  field(5, PdfObject::string(utf16)),  PdfObject::null()};
  fields.push_back(fields[0]);  // listed twice: gathered once
  const PdfDictionary catalog{{"AcroForm", PdfDictionary{{"Fields", std::move(fields)}}}};
  FormState state;
  ASSERT_TRUE(collect_fields(document, catalog, AcroFormPolicy::MergeRenaming, state).ok());
  std::vector<std::string> names;
  for (const PdfObject& f : state.fields) names.push_back(field_name(document, fixtures::dict_at(document, f)));
  // Seven entries were listed; without the null and the repeated reference five are left.
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Name_2", "Name_3", "N\xC3\xA9", "N\xC3\xA9_2"}));
  // The suffix is added in the string's own encoding, two bytes for each of its characters, so 6 +
  // 4 = 10. The digit is written as \x32 because a plain 2 after \x00 would be read as part of
  // that escape.
  EXPECT_EQ(document.get({5, 0})->as_dictionary()->get("T")->as_string(),
            std::string("\xFE\xFF\x00N\x00\xE9\x00_\x00\x32", 10));
}

}  // namespace
}  // namespace pdf_core
