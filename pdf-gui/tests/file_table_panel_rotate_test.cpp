// The Rotate page's cases of file_table_panel_cases.hpp.
#include "file_table_panel_cases.hpp"

namespace vintrelsheaf {
namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Rotate, FileTableCommands, testing::Rotate);
INSTANTIATE_TYPED_TEST_SUITE_P(Rotate, FileTableLoads, testing::Rotate);

}  // namespace
}  // namespace vintrelsheaf
