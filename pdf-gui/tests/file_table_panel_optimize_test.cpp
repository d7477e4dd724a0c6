// The Optimize page's cases of file_table_panel_cases.hpp.
#include "file_table_panel_cases.hpp"

namespace vintrelsheaf {
namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Optimize, FileTableCommands, testing::Optimize);
INSTANTIATE_TYPED_TEST_SUITE_P(Optimize, FileTableLoads, testing::Optimize);

}  // namespace
}  // namespace vintrelsheaf
