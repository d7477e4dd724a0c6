// The Extract page's cases of page_run_cases.hpp.
#include "page_run_cases.hpp"

namespace vintrelsheaf {
namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Extract, PageRun, testing::Extract);
INSTANTIATE_TYPED_TEST_SUITE_P(Extract, PageOutcome, testing::Extract);

}  // namespace
}  // namespace vintrelsheaf
