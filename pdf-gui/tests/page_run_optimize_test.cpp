// The Optimize page's cases of page_run_cases.hpp.
#include "page_run_cases.hpp"

namespace vintrelsheaf {
namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Optimize, PageRun, testing::Optimize);

}  // namespace
}  // namespace vintrelsheaf
