// The Merge page's cases of page_run_cases.hpp.
#include "page_run_cases.hpp"

namespace vintrelsheaf {
namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Merge, PageRun, testing::Merge);
INSTANTIATE_TYPED_TEST_SUITE_P(Merge, PageOutcome, testing::Merge);
INSTANTIATE_TYPED_TEST_SUITE_P(Merge, PageRunChecks, MergeChecks);

}  // namespace
}  // namespace vintrelsheaf
