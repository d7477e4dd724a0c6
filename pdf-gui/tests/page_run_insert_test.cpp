// The Insert page's cases of page_run_cases.hpp.
#include "page_run_cases.hpp"

namespace vintrelsheaf {
namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Insert, PageRun, testing::Insert);
INSTANTIATE_TYPED_TEST_SUITE_P(Insert, PageOutcome, testing::Insert);

}  // namespace
}  // namespace vintrelsheaf
