// Documents made of chosen pages (Split, Extract, Mix, Insert) and the links of their pages: a link
// to a page the document holds leads to it, by name or not; one to a page left out holds no
// destination; none leads to a null page or to a name the document does not define.

#include <gtest/gtest.h>

#include "batch_fixtures.hpp"
#include "catalog_fixtures.hpp"
#include "fixtures.hpp"
#include "pdf_core/extract.hpp"
#include "pdf_core/insert.hpp"
#include "pdf_core/mix.hpp"
#include "pdf_core/split.hpp"
#include "split_fixtures.hpp"

namespace pdf_core {
namespace {

// A page of an output: which of the test's crossroads files it copies, its page there, and the run
// of pages of one file (the builder's import group) it came with.
struct Placed {
  int file = 0;
  int page = 0;
  int group = 0;
};

struct Crossroads {
  std::string label;
  int pages = 0;
};

// Where a link of output page `from` to page `page` of its file should lead: to the copy of that
// page imported with it, else to the first copy of it, else nowhere (0).
int expected_target(const std::vector<Placed>& output, std::size_t from, int page) {
  int first = 0;
  for (std::size_t k = 0; k < output.size(); ++k) {
    if (output[k].file != output[from].file || output[k].page != page) continue;
    if (output[k].group == output[from].group) return static_cast<int>(k + 1);
    if (first == 0) first = static_cast<int>(k + 1);
  }
  return first;
}

// The output shows the pages placed, passes qpdf --check, and each of its pages' links (two per
// page of its file) and opening action lead where `expected_target` says; no destination of it
// leads off its pages, and it defines no names.
void expect_links(const fs::path& path, const std::vector<Placed>& output, const std::vector<Crossroads>& files) {
  SCOPED_TRACE(path.filename().string());
  std::vector<std::string> texts;
  for (const Placed& placed : output) texts.push_back(files[placed.file].label + " " + std::to_string(placed.page));
  EXPECT_TRUE(fixtures::shows_pages(path, texts));
  EXPECT_EQ(fixtures::destinations_off_the_pages(path), std::vector<std::string>());
  EXPECT_EQ(fixtures::destination_names(path), std::vector<std::string>());
  for (std::size_t k = 0; k < output.size(); ++k) {
    SCOPED_TRACE("page " + std::to_string(k + 1));
    const int pages = files[output[k].file].pages;
    std::vector<int> targets;
    for (int j = 1; j <= pages; ++j) {
      targets.push_back(expected_target(output, k, j));
      targets.push_back(expected_target(output, k, j));
    }
    EXPECT_EQ(fixtures::link_targets(path, static_cast<int>(k + 1)), targets);
    const int next = expected_target(output, k, output[k].page % pages + 1);
    EXPECT_EQ(fixtures::page_open_target(path, static_cast<int>(k + 1)), next == 0 ? -1 : next);
  }
}

// The listed pages of file 0, imported together.
std::vector<Placed> pages_of(std::vector<int> pages) {
  std::vector<Placed> placed;
  for (int page : pages) placed.push_back({0, page, 0});
  return placed;
}

class ChosenPagesDestinations : public ::testing::Test {
 protected:
  fs::path crossroads(const Crossroads& file) {
    return fixtures::write_file(dir / (file.label + ".pdf"), fixtures::crossroads_pdf(file.label, file.pages));
  }
  fixtures::TempDir dir;
};

TEST_F(ChosenPagesDestinations, SplitChunksLeadOnlyToTheirOwnPages) {
  const std::vector<Crossroads> files = {{"Cross", 6}};
  const fs::path input = crossroads(files[0]);
  struct Case {
    SplitMode mode;
    std::vector<std::vector<int>> chunks;
  };
  const std::vector<Case> cases = {
      {SplitMode::after_every_n_pages(2), {{1, 2}, {3, 4}, {5, 6}}},
      {SplitMode::page_numbers({1, 4}), {{1}, {2, 3, 4}, {5, 6}}},
  };
  for (const Case& c : cases) {
    SplitOptions options;
    options.input = input;
    options.output_dir = dir / "split";
    options.overwrite = true;
    options.split_after = c.mode;
    auto written = split_document(options);
    ASSERT_TRUE(written.ok()) << written.error().message();
    ASSERT_EQ(written->size(), c.chunks.size());
    for (std::size_t k = 0; k < c.chunks.size(); ++k) expect_links((*written)[k], pages_of(c.chunks[k]), files);
  }
}

TEST_F(ChosenPagesDestinations, ExtractedPagesLeadOnlyToExtractedPages) {
  const std::vector<Crossroads> files = {{"Cross", 6}};
  const fs::path input = crossroads(files[0]);
  struct Case {
    std::string ranges;
    bool separate;
    std::vector<std::string> names;
    std::vector<std::vector<int>> outputs;
  };
  const std::vector<Case> cases = {
      {"2,4-5", false, {"Cross.pdf"}, {{2, 4, 5}}},
      {"5-6, 1, 3", true, {"Cross_1.pdf", "Cross_2.pdf", "Cross_3.pdf"}, {{5, 6}, {1}, {3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ranges);
    ExtractOptions options;
    options.files = {fixtures::row(input, c.ranges)};
    options.output_dir = dir / "extract";
    options.overwrite = true;
    options.separate_files = c.separate;
    auto written = extract_batch(options);
    ASSERT_TRUE(written.ok()) << written.error().message();
    ASSERT_EQ(*written, c.outputs.size());
    for (std::size_t k = 0; k < c.outputs.size(); ++k)
      expect_links(options.output_dir / c.names[k], pages_of(c.outputs[k]), files);
  }
}

// Pages of two files in turns: a link leads to its page wherever the page came to stand, before
// or after it, even when the page was imported in another turn.
TEST_F(ChosenPagesDestinations, MixedPagesLeadToTheirPagesWhereverTheyStand) {
  const std::vector<Crossroads> files = {{"Alpha", 5}, {"Beta", 4}};
  MixOptions options;
  options.inputs = {MixInput{fixtures::row(crossroads(files[0]), "2-5"), 1, false},
                    MixInput{fixtures::row(crossroads(files[1])), 2, true}};
  options.output = dir / "mix.pdf";
  auto mixed = mix_documents(options);
  ASSERT_TRUE(mixed.ok()) << mixed.error().message();
  expect_links(options.output,
               {{0, 2, 0}, {1, 4, 1}, {1, 3, 1}, {0, 3, 2}, {1, 2, 3}, {1, 1, 3}, {0, 4, 4}, {0, 5, 4}}, files);
}

// Insert pages repeated at every insertion point: a link of each copy leads to the copy beside it.
TEST_F(ChosenPagesDestinations, InsertedPagesLeadToTheCopiesBesideThem) {
  const std::vector<Crossroads> files = {{"Alpha", 5}, {"Beta", 4}};
  InsertOptions options;
  options.base = crossroads(files[0]);
  options.insert = crossroads(files[1]);
  options.insert_pages = "2-3";
  options.repeat_every_n = 2;
  options.output = dir / "insert.pdf";
  auto inserted = insert_pages_every(options);
  ASSERT_TRUE(inserted.ok()) << inserted.error().message();
  expect_links(options.output,
               {{0, 1, 0}, {0, 2, 0}, {1, 2, 1}, {1, 3, 1}, {0, 3, 2}, {0, 4, 2}, {1, 2, 3}, {1, 3, 3}, {0, 5, 4}},
               files);
}

}  // namespace
}  // namespace pdf_core
