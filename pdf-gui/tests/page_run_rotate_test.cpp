// The Rotate page's cases of page_run_cases.hpp.
#include "page_run_cases.hpp"

namespace vintrelsheaf {
namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Rotate, PageRun, testing::Rotate);
INSTANTIATE_TYPED_TEST_SUITE_P(Rotate, PageOutcome, testing::Rotate);
INSTANTIATE_TYPED_TEST_SUITE_P(Rotate, PageRunChecks, RotateChecks);

}  // namespace
}  // namespace vintrelsheaf
