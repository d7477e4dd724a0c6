// The Merge page's cases of file_table_panel_cases.hpp.
#include "file_table_panel_cases.hpp"

namespace vintrelsheaf {
namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Merge, FileTableCommands, testing::Merge);
INSTANTIATE_TYPED_TEST_SUITE_P(Merge, FileTableLoads, testing::Merge);

}  // namespace
}  // namespace vintrelsheaf
