// The Mix page's cases of file_table_panel_cases.hpp.
#include "file_table_panel_cases.hpp"

namespace vintrelsheaf {
namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Mix, FileTableCommands, testing::Mix);
INSTANTIATE_TYPED_TEST_SUITE_P(Mix, FileTableLoads, testing::Mix);

}  // namespace
}  // namespace vintrelsheaf
