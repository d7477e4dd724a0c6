#include "document/object_graph.hpp"

#include <gtest/gtest.h>

namespace pdf_core {
namespace {

PdfObject ref_to(std::uint32_t n, std::uint16_t g = 0) { return ObjectRef{n, g}; }

// Objects whose only entry "Next" points at the given objects.
PdfDocument chain(const std::vector<std::pair<ObjectRef, std::vector<ObjectRef>>>& objects) {
  PdfDocument document;
  for (const auto& [ref, targets] : objects) {
    PdfArray next;
    for (const ObjectRef& target : targets) next.emplace_back(target);
    document.set(ref, PdfDictionary{{"Next", std::move(next)}});
  }
  return document;
}

std::vector<ObjectRef> targets_of(const PdfDocument& document, ObjectRef ref) {
  std::vector<ObjectRef> out;
  collect_references(*document.get(ref), out);
  return out;
}

TEST(ObjectGraph, RenumberingByPosition) {
  struct Case {
    std::string name;
    std::vector<ObjectRef> keys;
    std::vector<ObjectRef> expected;
    std::uint32_t max_before;
    std::uint32_t max_after;
  };
  const std::vector<Case> cases = {
      {"already consecutive", {{1, 0}, {2, 0}, {3, 0}}, {{1, 0}, {2, 0}, {3, 0}}, 9, 9},
      {"gaps", {{1, 0}, {2, 0}, {5, 0}, {9, 0}}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, 9, 4},
      {"generations kept", {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1}}, 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every object points at every later one; the trailer at the first.
    std::vector<std::pair<ObjectRef, std::vector<ObjectRef>>> spec;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      spec.push_back(
          {c.keys[i], std::vector<ObjectRef>(c.keys.begin() + static_cast<std::ptrdiff_t>(i) + 1, c.keys.end())});
    }
    PdfDocument document = chain(spec);
    document.trailer.set("Root", c.keys.front());
    document.objects.take_numbers_up_to(c.max_before);
    renumber_objects(document);
    EXPECT_EQ(collect_object_ids(document), c.expected);
    EXPECT_EQ(document.objects.max_number(), c.max_after);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(targets_of(document, c.expected[i]),
                std::vector<ObjectRef>(c.expected.begin() + static_cast<std::ptrdiff_t>(i) + 1, c.expected.end()));
    }
  }
}

TEST(ObjectGraph, RenumberingLeavesUnreachedObjectsAlone) {
  PdfDocument document = chain({{{1, 0}, {}}, {{5, 0}, {{9, 0}}}, {{9, 0}, {}}});
  document.trailer.set("Root", ObjectRef{1, 0});
  renumber_objects(document);
  EXPECT_EQ(collect_object_ids(document), (std::vector<ObjectRef>{{1, 0}, {2, 0}, {3, 0}}));
  // Object 5 (now 2) is not reached from the trailer, so its reference keeps the old number.
  EXPECT_EQ(targets_of(document, {2, 0}), (std::vector<ObjectRef>{{9, 0}}));
}

TEST(ObjectGraph, RenumberingNeverLendsAMissingObjectsNumber) {
  // Object 2 is gone (Optimize deleted it); object 3 takes its number.
  PdfDocument document = chain({{{1, 0}, {{2, 0}, {9, 0}}}, {{3, 0}, {}}, {{9, 0}, {{3, 0}}}});
  document.trailer.set("Root", ObjectRef{1, 0});
  renumber_objects(document);
  EXPECT_EQ(collect_object_ids(document), (std::vector<ObjectRef>{{1, 0}, {2, 0}, {3, 0}}));
  const PdfArray& next = *document.get({1, 0})->as_dictionary()->get("Next")->as_array();
  EXPECT_EQ(next, (PdfArray{PdfObject::null(), ref_to(3)}));
  EXPECT_EQ(targets_of(document, {3, 0}), (std::vector<ObjectRef>{{2, 0}}));
}

TEST(ObjectGraph, RemovesWhatNothingReaches) {
  PdfDocument document = chain({
      {{1, 0}, {{2, 0}}},           // catalog -> pages
      {{2, 0}, {{3, 0}, {2, 0}}},   // pages -> page, and a cycle onto itself
      {{3, 0}, {{2, 0}, {99, 0}}},  // page -> parent, and a missing object
      {{4, 0}, {}},                 // info
      {{5, 0}, {{6, 0}}},           // unreachable, references 6
      {{6, 0}, {}},                 // referenced only by an unreachable object
      {{7, 0}, {}},                 // encryption dictionary
      {{8, 0}, {}},                 // indirect Title inside Info
  });
  document.set({4, 0}, PdfDictionary{{"Title", ref_to(8)}});
  document.trailer.set("Root", ObjectRef{1, 0});
  document.trailer.set("Info", ObjectRef{4, 0});
  document.trailer.set("Encrypt", ObjectRef{7, 0});
  EXPECT_EQ(remove_unused_objects(document), 2u);
  EXPECT_EQ(collect_object_ids(document), (std::vector<ObjectRef>{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {7, 0}, {8, 0}}));
  EXPECT_EQ(remove_unused_objects(document), 0u);
}

TEST(ObjectGraph, RemovalStartsFromEveryTrailerValue) {
  // The catalog and Info written straight into the trailer, as some files have them.
  PdfDocument document = chain({
      {{2, 0}, {{3, 0}}},  // pages -> page
      {{3, 0}, {}},        // page
      {{4, 0}, {}},        // indirect Title of the direct Info
      {{5, 0}, {}},        // unreachable
  });
  document.trailer.set("Root", PdfDictionary{{"Type", PdfObject::name("Catalog")}, {"Pages", ref_to(2)}});
  document.trailer.set("Info", PdfDictionary{{"Title", ref_to(4)}});
  EXPECT_EQ(remove_unused_objects(document), 1u);
  EXPECT_EQ(collect_object_ids(document), (std::vector<ObjectRef>{{2, 0}, {3, 0}, {4, 0}}));
}

TEST(ObjectGraph, PagesFirstRenumberingNullsDanglingReferences) {
  PdfDocument document;
  document.set({10, 0}, PdfDictionary{{"Type", PdfObject::name("Catalog")}, {"Pages", ref_to(20)}});
  document.set({20, 0},
               PdfDictionary{{"Type", PdfObject::name("Pages")}, {"Kids", PdfArray{ref_to(40), ref_to(30)}}});
  document.set({30, 0},
               PdfDictionary{{"Type", PdfObject::name("Page")}, {"Gone", ref_to(2)}, {"Parent", ref_to(20)}});
  document.set({40, 0}, PdfDictionary{{"Type", PdfObject::name("Page")}, {"Parent", ref_to(20)}});
  document.set({5, 0}, PdfObject::integer(5));
  document.trailer.set("Root", ObjectRef{10, 0});
  renumber_pages_first(document);
  // Pages in page order first, then the rest by their former numbers.
  EXPECT_EQ(collect_object_ids(document), (std::vector<ObjectRef>{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}));
  EXPECT_EQ(document.page_refs(), (std::vector<ObjectRef>{{1, 0}, {2, 0}}));
  EXPECT_EQ(*document.get({3, 0}), PdfObject::integer(5));
  EXPECT_EQ(document.get({2, 0})->as_dictionary()->get("Gone")->is_null(), true);
  EXPECT_EQ(document.trailer.get_reference("Root"), (ObjectRef{4, 0}));
  EXPECT_EQ(document.objects.max_number(), 5u);
}

}  // namespace
}  // namespace pdf_core
