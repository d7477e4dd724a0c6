// How a form made of several sources' forms says its fields are drawn: default resources whose
// names clash, the DA that name them, inherited DA and Q, NeedAppearances, SigFlags and CO.

#include "document/form_defaults.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "fixtures.hpp"
#include "merge_fixtures.hpp"
#include "pdf_core/extract.hpp"
#include "pdf_core/merge.hpp"
#include "pdf_core/mix.hpp"

namespace pdf_core {
namespace {

// A font counts only as the name operand directly before the size of a Tf, so names before another
// operator, inside strings or in comments are left alone. std::nullopt means nothing was renamed,
// which keeps an unchanged DA apart from a rewritten one.
TEST(FormDefaults, RenamesTheFontOfEveryTfAndNothingElse) {
  // Keys are names as read, with escapes resolved: "/F#201" is F, a space and 1, so it matches "F
  // 1" and becomes "/F#201_3".
  const std::map<std::string, std::string> renamed{{"Helv", "Helv_2"}, {"F 1", "F 1_3"}};
  struct Case {
    std::string da;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"/Helv 0 Tf 0 g", "/Helv_2 0 Tf 0 g"},
      {"0 0 1 rg /Helv 9.5 Tf", "0 0 1 rg /Helv_2 9.5 Tf"},
      {"/Helv\n12\tTf /Cour 10 Tf", "/Helv_2\n12\tTf /Cour 10 Tf"},
      // An escaped name keeps its spelling and takes the suffix.
      {"/He#6Cv 12 Tf", "/He#6Cv_2 12 Tf"},
      {"/F#201 12 Tf", "/F#201_3 12 Tf"},
      {"/Cour 10 Tf /Helv 8 Tf", "/Cour 10 Tf /Helv_2 8 Tf"},
      // Names that are no font of a Tf stay.
      {"/HelvBold 12 Tf 0 g", std::nullopt},
      {"/Helv 12 Tz", std::nullopt},
      {"/Helv /Cour 12 Tf", std::nullopt},
      {"(/Helv 12 Tf) Tj /Cour 1 Tf", std::nullopt},
      {"(a \\) /Helv 12 Tf) Tj", std::nullopt},
      {"% /Helv 12 Tf\n/Helv 10 Tf", "% /Helv 12 Tf\n/Helv_2 10 Tf"},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(rename_fonts(c.da, renamed), c.expected) << c.da;
  // With no renames to apply, even a DA that has a Tf gives std::nullopt rather than a copy of
  // itself.
  EXPECT_EQ(rename_fonts("/Helv 0 Tf", {}), std::nullopt);
}

// Two calls with the same base give equal dictionaries. Adding both to a document makes separate
// objects with equal content, so a test can tell sharing by content from sharing by reference.
PdfDictionary font(const std::string& base) {
  return PdfDictionary{
      {"Type", PdfObject::name("Font")}, {"Subtype", PdfObject::name("Type1")}, {"BaseFont", PdfObject::name(base)}};
}

// An absent key and a value that is no string both give std::nullopt. The reference must name a
// dictionary, because the lookup is dereferenced unchecked.
std::optional<std::string> string_at(const PdfDocument& document, const ObjectRef& ref, std::string_view key) {
  const PdfObject* value = document.get_dictionary(ref)->get(key);
  if (!value || !value->as_string()) return std::nullopt;
  return std::string(*value->as_string());
}

// Keys come in the order the dictionary iterates them, so comparing the result checks the order of
// entries as well as their presence.
std::vector<std::string> keys_of(const PdfDictionary& dict) {
  std::vector<std::string> keys;
  for (const DictEntry& entry : dict) keys.emplace_back(entry.key);
  return keys;
}

TEST(FormDefaults, ClashingResourcesComeInRenamedAndTheFieldsStillNameTheirOwn) {
  PdfDocument document;
  const auto add = [&](PdfObject object) { return document.add(std::move(object)); };
  // The two ZapfDingbats and the two Times-Roman fonts are distinct objects with equal content.
  // Only the Helv of the first source, Courier, really differs from the later ones.
  const ObjectRef courier = add(font("Courier")), dingbats = add(font("ZapfDingbats"));
  const ObjectRef times = add(font("Times-Roman")), same_dingbats = add(font("ZapfDingbats"));
  const ObjectRef times_again = add(font("Times-Roman"));
  // Builds a field with one widget kid and returns both references. The DA can sit on either level
  // or on neither; with neither, the field depends on the DA of its form.
  const auto field = [&](std::optional<std::string> da, std::optional<std::string> widget_da) {
    PdfDictionary widget{{"Subtype", PdfObject::name("Widget")}};
    if (widget_da) widget.set("DA", PdfObject::string(*widget_da));
    const ObjectRef kid = add(std::move(widget));
    PdfDictionary dict{{"FT", PdfObject::name("Tx")}, {"Kids", PdfArray{PdfObject(kid)}}};
    if (da) dict.set("DA", PdfObject::string(*da));
    return std::pair{add(std::move(dict)), kid};
  };
  // Every form gets the same DA text, though /Helv means a different font in the first source than
  // in the others. Entries of `extra` are set last.
  const auto form = [](PdfDictionary fonts, PdfDictionary extra) {
    PdfDictionary out{{"DR", PdfDictionary{{"Font", std::move(fonts)}}}, {"DA", PdfObject::string("/Helv 0 Tf 0 g")}};
    for (const DictEntry& entry : extra) out.set(entry.key, entry.value);
    return out;
  };

  // One FormDefaults gathers all the sources, and their order matters: the first keeps its
  // resource names, and later ones are fitted around the names already taken.
  FormDefaults defaults;
  const auto [first, first_widget] = field(std::nullopt, "/Helv 9 Tf 1 0 0 rg");
  defaults.add_source(document, form({{"Helv", courier}, {"ZaDb", dingbats}}, {}), {first});
  // A Helv of its own: renamed, with the DA of the field, its widget and its form.
  const auto [second, second_widget] = field("/ZaDb 0 Tf /Helv 12 Tf", "/Helv 10 Tf 0 g");
  // ZaDb has the content of the first source's, so it keeps its name and adds nothing, while Helv
  // is Times-Roman instead of Courier and must move to Helv_2. This is also the only source with a
  // Q.
  defaults.add_source(document, form({{"Helv", times}, {"ZaDb", same_dingbats}}, {{"Q", PdfObject::integer(2)}}),
                      {second});
  // The same font as the second source's Helv: it shares the new name.
  const auto [third, third_widget] = field(std::nullopt, std::nullopt);
  defaults.add_source(document, form({{"Helv", times_again}}, {}), {third});

  const PdfDictionary& resources = defaults.resources();
  const PdfDictionary& fonts = *resources.get("Font")->as_dictionary();
  // Five font entries go in and three come out: the second ZaDb and the third source's Helv are
  // matched by content to fonts already held.
  EXPECT_EQ(keys_of(fonts), (std::vector<std::string>{"Helv", "ZaDb", "Helv_2"}));
  EXPECT_EQ(*fonts.get("Helv"), PdfObject(courier));
  EXPECT_EQ(*fonts.get("ZaDb"), PdfObject(dingbats));
  // The entry points at the second source's object, the first Times-Roman to arrive, and not at
  // times_again.
  EXPECT_EQ(*fonts.get("Helv_2"), PdfObject(times));

  // Each pair holds a field and the index of its source in add_source order. The index ties a
  // field to the DA and Q that its own form gave it.
  const PdfDictionary out = defaults.form(document, {{first, 0}, {second, 1}, {third, 2}});
  EXPECT_EQ(keys_of(out), (std::vector<std::string>{"Fields", "DR", "DA", "Q"}));
  EXPECT_EQ(out.get("DA")->as_string(), "/Helv 0 Tf 0 g");
  // The first and third sources state no Q, which means 0. Since the shared form now says 2, their
  // fields need an explicit Q of 0 or they would inherit the wrong quadding.
  EXPECT_EQ(out.get("Q")->as_integer(), 2);
  EXPECT_EQ(*out.get("Fields"), PdfObject(PdfArray{PdfObject(first), PdfObject(second), PdfObject(third)}));

  // std::nullopt here means the node itself must not carry the entry, so an inherited value
  // written where it isn't needed fails the test too.
  struct Expected {
    ObjectRef node;
    std::optional<std::string> da;
    std::optional<std::int64_t> q;
  };
  const std::vector<Expected> expected = {
      // The first source's fields draw as the form says but for the quadding it did not have.
      {first, std::nullopt, 0},
      {first_widget, "/Helv 9 Tf 1 0 0 rg", std::nullopt},
      {second, "/ZaDb 0 Tf /Helv_2 12 Tf", std::nullopt},
      {second_widget, "/Helv_2 10 Tf 0 g", std::nullopt},
      // The third source's DA, renamed, differs from the form's: its field keeps it.
      {third, "/Helv_2 0 Tf 0 g", 0},
      {third_widget, std::nullopt, std::nullopt},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(to_string(e.node));
    EXPECT_EQ(string_at(document, e.node, "DA"), e.da);
    const PdfObject* q = document.get_dictionary(e.node)->get("Q");
    EXPECT_EQ(q ? q->as_integer() : std::nullopt, e.q);
  }
}

// Each entry should appear in the combined form only when some source gives it a meaning, so the
// cases compare the exact key list along with the values.
TEST(FormDefaults, RedrawingSignaturesAndCalculationsOnlyAsTheSourcesSaid) {
  // need_appearances has three states, because an absent entry and an explicit false are different
  // inputs that must lead to the same result.
  struct Source {
    std::optional<bool> need_appearances;
    std::int64_t signature_flags = 0;
    bool signature_field = false;
    bool calculated = false;  // its CO lists its field, and an object that is no field of the form
  };
  struct Case {
    std::string name;
    std::vector<Source> sources;
    std::vector<std::string> keys;
    std::int64_t signature_flags = 0;
    std::vector<std::size_t> calculated;  // the sources whose fields the CO lists, in order
  };
  // Flags are combined bit by bit: 1 from one source and 2 from another give 3. They count only
  // for a source with a signature field, so a 3 without one leaves no SigFlags. A single true is
  // enough for NeedAppearances.
  const std::vector<Case> cases = {
      {"nothing said", {{}, {}}, {"Fields"}},
      {"NeedAppearances false is as good as none", {{false}, {false}}, {"Fields"}},
      {"one source asks for new appearances", {{}, {true}}, {"Fields", "NeedAppearances"}},
      {"signature flags of a source with a signature field", {{{}, 3, true}, {}}, {"Fields", "SigFlags"}, 3},
      {"signature flags without a signature field left", {{{}, 3, false}, {}}, {"Fields"}},
      {"two sources' signature flags", {{{}, 1, true}, {{}, 2, true}}, {"Fields", "SigFlags"}, 3},
      {"calculation orders of the fields of the form",
       {{true, 0, false, true}, {{}, 0, false, true}},
       {"Fields", "NeedAppearances", "CO"},
       0,
       {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfDocument document;
    // This object looks like a text field but is never passed as a field of the form, so a CO
    // entry naming it has to be dropped.
    const ObjectRef elsewhere = document.add(PdfDictionary{{"FT", PdfObject::name("Tx")}});
    FormDefaults defaults;
    std::vector<std::pair<ObjectRef, std::size_t>> fields;
    for (const Source& source : c.sources) {
      // Field and widget refer to each other, so the field is added with empty Kids, which are
      // filled in once the widget has a reference. FT is on the widget alone, so a signature is
      // found only by looking below the field.
      const ObjectRef field = document.add(PdfDictionary{{"Kids", PdfArray{}}});
      const ObjectRef widget = document.add(PdfDictionary{
          {"FT", PdfObject::name(source.signature_field ? "Sig" : "Tx")}, {"Parent", PdfObject(field)}});
      document.get_dictionary(field)->set("Kids", PdfArray{PdfObject(widget)});
      PdfDictionary form;
      if (source.need_appearances) form.set("NeedAppearances", PdfObject::boolean(*source.need_appearances));
      if (source.signature_flags) form.set("SigFlags", PdfObject::integer(source.signature_flags));
      // The order names a foreign object and then the field twice. The expected CO lists the field
      // once, which covers both filtering and duplicates.
      if (source.calculated) form.set("CO", PdfArray{PdfObject(elsewhere), PdfObject(field), PdfObject(field)});
      // add_source returns the index of the source, which form() later takes back beside the
      // field.
      fields.emplace_back(field, defaults.add_source(document, form, {field}));
    }
    const PdfDictionary out = defaults.form(document, fields);
    EXPECT_EQ(keys_of(out), c.keys);
    const PdfObject* flags = out.get("SigFlags");
    // An absent SigFlags reads as 0 here; the key comparison above tells it from an entry that is
    // present with 0.
    EXPECT_EQ(flags ? *flags->as_integer() : 0, c.signature_flags);
    PdfArray order;
    for (std::size_t s : c.calculated) order.emplace_back(fields[s].first);
    const PdfObject* listed = out.get("CO");
    // A missing CO compares as an empty array, so cases without calculations need no branch of
    // their own.
    EXPECT_EQ(listed ? *listed : PdfObject(PdfArray{}), PdfObject(order));
  }
}

// A form whose first page holds a signature field and a calculated total, and whose second page
// holds a calculated field of its own.
std::string signed_form_pdf() {
  fixtures::PdfBuilder pdf;
  // Pages, tree and catalog name each other and the widgets, so their numbers are reserved before
  // any content is written.
  const int catalog = pdf.reserve(), tree = pdf.reserve(), first = pdf.reserve(), second = pdf.reserve();
  // Each object is field and widget in one: it has the annotation entries as well as FT and T, and
  // goes both into a page's Annots and into the form's Fields.
  const auto widget = [&](int page, const std::string& entries) {
    return pdf.add("<< /Type /Annot /Subtype /Widget /Rect [20 20 200 60] /F 4 /P " + std::to_string(page) + " 0 R " +
                   entries + " >>");
  };
  const int signature = widget(first, "/FT /Sig /T (signature)");
  const int total = widget(first, "/FT /Tx /T (total) /V (3)");
  const int part = widget(second, "/FT /Tx /T (part) /V (1)");
  // Only the first page takes a second annotation, the total, after the one passed in.
  const auto page = [&](int number, int annotation) {
    pdf.set(number, "<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 300 300] /Annots [" +
                        std::to_string(annotation) + " 0 R" +
                        (number == first ? " " + std::to_string(total) + " 0 R" : std::string()) + "] >>");
  };
  page(first, signature);
  page(second, part);
  pdf.set(tree,
          "<< /Type /Pages /Kids [" + std::to_string(first) + " 0 R " + std::to_string(second) + " 0 R] /Count 2 >>");
  const std::string ref = " 0 R ";
  // CO lists part before total, the reverse of their order in Fields, so a result rebuilt from
  // Fields instead of from CO would show.
  const int form =
      pdf.add("<< /Fields [" + std::to_string(signature) + ref + std::to_string(total) + ref + std::to_string(part) +
              ref + "] /SigFlags 3 /CO [" + std::to_string(part) + ref + std::to_string(total) + ref + "] >>");
  pdf.set(catalog,
          "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R /AcroForm " + std::to_string(form) + " 0 R >>");
  return pdf.build(catalog);
}

TEST(FormDefaults, OperationsKeepSignatureFlagsAndCalculationsOfTheFieldsTheyKeep) {
  fixtures::TempDir dir;
  const fs::path source = fixtures::write_file(dir / "signed.pdf", signed_form_pdf());
  struct Case {
    std::string name;
    // Runs the operation and returns the path of the file it wrote. It is called inside the loop,
    // so a failure is reported under the name of its case.
    std::function<fs::path()> run;
    std::optional<std::int64_t> signature_flags;
    std::vector<std::string> calculated;  // the T of each CO entry
  };
  // Each page selection writes to a directory of its own, since the output name, the prefix plus
  // the source's file name, is the same for both.
  const auto extract = [&](const std::string& pages) {
    ExtractOptions options;
    options.files = {fixtures::merge_input(source, pages)};
    options.output_dir = dir / ("extract" + pages);
    options.prefix = "x_";
    EXPECT_TRUE(extract_batch(std::move(options)).ok());
    return dir / ("extract" + pages) / "x_signed.pdf";
  };
  // Page 1 holds the signature and total, so flags 3 and total stay; page 2 holds only part, so
  // SigFlags goes. Merging the file with itself joins both orders, the second copy's names taking
  // _2. The mix takes page 2 first, so part comes from the first input and total, with the flags,
  // from the second.
  const std::vector<Case> cases = {
      {"extract of the signed page", [&] { return extract("1"); }, 3, {"total"}},
      {"extract of the other page", [&] { return extract("2"); }, std::nullopt, {"part"}},
      {"merge of the file with itself",
       [&] {
         MergeOptions options;
         options.inputs = {fixtures::merge_input(source), fixtures::merge_input(source)};
         options.output = dir / "merged.pdf";
         options.acroforms = AcroFormPolicy::MergeRenaming;
         EXPECT_TRUE(merge_documents(std::move(options)).ok());
         return dir / "merged.pdf";
       },
       3,
       {"part", "total", "part_2", "total_2"}},
      {"mix of the file's second page with the first",
       [&] {
         MixOptions options;
         options.inputs = {{fixtures::merge_input(source, "2"), 1, false},
                           {fixtures::merge_input(source, "1"), 1, false}};
         options.output = dir / "mixed.pdf";
         EXPECT_TRUE(mix_documents(std::move(options)).ok());
         return dir / "mixed.pdf";
       },
       3,
       {"part", "total"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = c.run();
    const auto check = fixtures::qpdf_check(out);
    EXPECT_TRUE(check.ok) << check.output;
    const PdfDocument document = fixtures::load(out);
    // Every case keeps at least one field, so the output must have an AcroForm; the lookup is
    // dereferenced without a check.
    const PdfDictionary& form = fixtures::dict_at(document, *document.catalog()->get("AcroForm"));
    const PdfObject* flags = form.get("SigFlags");
    EXPECT_EQ(flags ? flags->as_integer() : std::nullopt, c.signature_flags);
    std::vector<std::string> calculated;
    const PdfObject* order = form.get("CO");
    // The conditional yields an array by value, which the loop keeps alive, and a form without CO
    // gives an empty one.
    for (const PdfObject& entry : order ? *document.resolve(*order)->as_array() : PdfArray()) {
      const PdfObject* t = fixtures::dict_at(document, entry).get("T");
      // An entry without a T is recorded as "?", so it fails the comparison instead of being
      // skipped.
      calculated.emplace_back(t ? *document.resolve(*t)->as_string() : "?");
    }
    EXPECT_EQ(calculated, c.calculated);
  }
}

}  // namespace
}  // namespace pdf_core
