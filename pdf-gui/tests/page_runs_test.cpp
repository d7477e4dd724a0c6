// Real runs of generated files through the toolkit's loop that every file-table page with one
// output field meets alike: an empty table reaches the core, whose own error is shown; and a run
// cancelled on its way ends cancelled, with nothing later overwriting that.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/page_runs.hpp"
#include "support/pages.hpp"

namespace vintrelsheaf {
namespace {

namespace fs = std::filesystem;
namespace pm = panel_message;

// Where a page's run writes (a file or a folder in the test's folder) and what its core says of
// an empty table.
template <class Page>
struct Output;
template <>
struct Output<testing::Merge> {
  static MergeMessage in(const fs::path& dir) { return pm::DestinationEdited{(dir / "out.pdf").string()}; }
  static constexpr const char* tool = "merge";
  static constexpr const char* empty_table_error = "no input files to merge";
};
template <>
struct Output<testing::Mix> {
  static MixMessage in(const fs::path& dir) { return pm::DestinationEdited{(dir / "out.pdf").string()}; }
  static constexpr const char* tool = "mix";
  static constexpr const char* empty_table_error = "no input files to mix";
};
template <>
struct Output<testing::Rotate> {
  static RotateMessage in(const fs::path& dir) { return pm::OutputDirEdited{dir.string()}; }
  static constexpr const char* tool = "rotate";
  static constexpr const char* empty_table_error = "no input files to rotate";
};

template <class Page>
class PageRealRuns : public testing::PageRuns<typename Page::Panel, typename Page::Message> {
 protected:
  PageRealRuns() : testing::PageRuns<typename Page::Panel, typename Page::Message>(Page::update, Page::defaults()) {}
  typename Page::Message output() const { return Output<Page>::in(this->dir_.path()); }
};

using PagesOfOneOutput = ::testing::Types<testing::Merge, testing::Mix, testing::Rotate>;
TYPED_TEST_SUITE(PageRealRuns, PagesOfOneOutput);

TYPED_TEST(PageRealRuns, AnEmptyTableReachesTheCoreAndItsErrorIsShown) {
  this->expect_empty_table_error(this->output(), Output<TypeParam>::empty_table_error);
}

template <class Page>
class PageCancelledRuns : public PageRealRuns<Page> {};
using PagesOfOneFile = ::testing::Types<testing::Merge, testing::Mix>;
TYPED_TEST_SUITE(PageCancelledRuns, PagesOfOneFile);

TYPED_TEST(PageCancelledRuns, ARunCancelledOnItsWayEndsCancelledAndNothingLaterOverwritesIt) {
  this->expect_cancel_on_its_way(this->output(), Output<TypeParam>::tool);
}

}  // namespace
}  // namespace vintrelsheaf
