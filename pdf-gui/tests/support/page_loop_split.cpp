/*
 * Compiles the Split page's loop members, declared extern in page_loops.hpp.
 */
#include "panels/split/state.hpp"
#include "support/page_loop_impl.hpp"
#include "support/page_loops.hpp"

namespace vintrelsheaf::testing {

template class PageLoop<SplitPanel, SplitMessage>;

}  // namespace vintrelsheaf::testing
