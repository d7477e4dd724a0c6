// The Extract page's cases of file_table_panel_cases.hpp.
#include "file_table_panel_cases.hpp"

namespace vintrelsheaf {
namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Extract, FileTableCommands, testing::Extract);
INSTANTIATE_TYPED_TEST_SUITE_P(Extract, FileTableLoads, testing::Extract);

}  // namespace
}  // namespace vintrelsheaf
