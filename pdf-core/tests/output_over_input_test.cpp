// An output that replaces one of its run's inputs, with overwrite on: allowed only when the output
// holds every page of that input, refused before anything is written otherwise.

#include <gtest/gtest.h>

#include <functional>

#include "batch_fixtures.hpp"
#include "fixtures.hpp"
#include "pdf_core/insert.hpp"
#include "pdf_core/merge.hpp"
#include "pdf_core/mix.hpp"

namespace pdf_core {
namespace {

TEST(OutputOverInput, RefusedUnlessTheOutputHoldsEveryPageOfThatInput) {
  struct Files {
    fs::path a, b, c;  // three, two and one pages
  };
  struct Case {
    std::string what;
    std::function<Result<std::uint64_t>(const Files&)> run;  // the written page count
    std::vector<std::string> a_afterwards;                   // a.pdf's pages; none: refused
  };
  const auto merge = [](const Files& f, std::vector<FileInfo> rows) {
    MergeOptions options;
    options.inputs = std::move(rows);
    options.output = f.a;
    options.overwrite = true;
    auto merged = merge_documents(options);
    return merged ? Result<std::uint64_t>(*merged) : Result<std::uint64_t>(merged.error());
  };
  const auto mix = [](const Files& f, std::vector<FileInfo> rows) {
    MixOptions options;
    for (FileInfo& row : rows) options.inputs.push_back(MixInput{std::move(row), 1, false});
    options.output = f.a;
    options.overwrite = true;
    auto mixed = mix_documents(options);
    return mixed ? Result<std::uint64_t>(*mixed) : Result<std::uint64_t>(mixed.error());
  };
  const auto insert = [](const fs::path& base, const fs::path& inserted, std::string pages, const fs::path& output) {
    InsertOptions options;
    options.base = base;
    options.insert = inserted;
    options.insert_pages = std::move(pages);
    options.repeat_every_n = 1;
    options.output = output;
    options.overwrite = true;
    auto placed = insert_pages_every(options);
    return placed ? Result<std::uint64_t>(placed->pages) : Result<std::uint64_t>(placed.error());
  };
  const std::vector<std::string> a = {"A1", "A2", "A3"};
  const std::vector<Case> cases = {
      {"Merge with a range on the output's row",
       [&](const Files& f) {
         return merge(f, {fixtures::row(f.a, "2-3"), fixtures::row(f.b)});
       },
       {}},
      {"Merge of the whole output file and another",
       [&](const Files& f) {
         return merge(f, {fixtures::row(f.b), fixtures::row(f.a)});
       },
       {"B1", "B2", "A1", "A2", "A3"}},
      {"Merge of two rows of the output file that hold all its pages between them",
       [&](const Files& f) {
         return merge(f, {fixtures::row(f.a, "3"), fixtures::row(f.a, "1-2")});
       },
       {"A3", "A1", "A2"}},
      {"Merge with a range that names every page",
       [&](const Files& f) { return merge(f, {fixtures::row(f.a, "1-")}); }, a},
      {"Mix with a range on the output's row",
       [&](const Files& f) {
         return mix(f, {fixtures::row(f.a, "1-2"), fixtures::row(f.b)});
       },
       {}},
      {"Mix of the whole output file",
       [&](const Files& f) {
         return mix(f, {fixtures::row(f.b), fixtures::row(f.a)});
       },
       {"B1", "A1", "B2", "A2", "A3"}},
      {"Insert with the output as the insert file, some of its pages",
       [&](const Files& f) { return insert(f.b, f.a, "1", f.a); },
       {}},
      {"Insert with the output as the insert file, none placed (one base page)",
       [&](const Files& f) { return insert(f.c, f.a, "", f.a); },
       {}},
      {"Insert with the output as the insert file, all its pages placed",
       [&](const Files& f) { return insert(f.b, f.a, "", f.a); },
       {"B1", "A1", "A2", "A3", "B2"}},
      {"Insert with the output as the base",
       [&](const Files& f) { return insert(f.a, f.c, "", f.a); },
       {"A1", "C1", "A2", "C1", "A3"}},
  };
  for (const Case& c : cases)
    [&] {
      SCOPED_TRACE(c.what);
      fixtures::TempDir dir;
      const Files files{fixtures::write_file(dir / "a.pdf", fixtures::make_pdf({.pages = 3, .label = "A"})),
                        fixtures::write_file(dir / "b.pdf", fixtures::make_pdf({.pages = 2, .label = "B"})),
                        fixtures::write_file(dir / "c.pdf", fixtures::make_pdf({.pages = 1, .label = "C"}))};
      const std::string before = fixtures::read_file(files.a);
      const bool refused = c.a_afterwards.empty();
      const auto result = c.run(files);
      if (refused) {
        EXPECT_TRUE(fixtures::read_file(files.a) == before) << "a.pdf was replaced";
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().message(), "output file would replace an input file: " + files.a.string());
        EXPECT_EQ(dir.file_names(), (std::vector<std::string>{"a.pdf", "b.pdf", "c.pdf"}));
      } else {
        ASSERT_TRUE(result.ok()) << result.error().message();
        EXPECT_EQ(*result, c.a_afterwards.size());
        EXPECT_EQ(fixtures::page_texts(files.a), c.a_afterwards);
      }
    }();
}

}  // namespace
}  // namespace pdf_core
