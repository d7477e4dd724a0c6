/*
 * The one place where the Optimize page's loop members are compiled.
 */
#include "panels/optimize/state.hpp"
#include "support/page_loop_impl.hpp"
#include "support/page_loops.hpp"

namespace vintrelsheaf::testing {

template class PageLoop<OptimizePanel, OptimizeMessage>;

}  // namespace vintrelsheaf::testing
