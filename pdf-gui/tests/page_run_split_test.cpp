// The Split page's cases of page_run_cases.hpp.
#include "page_run_cases.hpp"

namespace vintrelsheaf {
namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Split, PageRun, testing::Split);
INSTANTIATE_TYPED_TEST_SUITE_P(Split, PageOutcome, testing::Split);

}  // namespace
}  // namespace vintrelsheaf
