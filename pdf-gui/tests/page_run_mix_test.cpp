// The Mix page's cases of page_run_cases.hpp.
#include "page_run_cases.hpp"

namespace vintrelsheaf {
namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Mix, PageRun, testing::Mix);
INSTANTIATE_TYPED_TEST_SUITE_P(Mix, PageOutcome, testing::Mix);
INSTANTIATE_TYPED_TEST_SUITE_P(Mix, PageRunChecks, MixChecks);

}  // namespace
}  // namespace vintrelsheaf
