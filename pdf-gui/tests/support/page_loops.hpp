// The tool pages' loops for tests, each instantiated once in a source of its own
// (support/page_loop_<page>.cpp), so that a test of a page does not build the toolkit's loop again.
#pragma once

#include "panels/extract/state.hpp"
#include "panels/insert/state.hpp"
#include "panels/merge/state.hpp"
#include "panels/mix/state.hpp"
#include "panels/optimize/state.hpp"
#include "panels/rotate/state.hpp"
#include "panels/split/state.hpp"
#include "support/run_harness.hpp"

namespace vintrelsheaf::testing {

extern template class PageLoop<ExtractPanel, ExtractMessage>;
extern template class PageLoop<InsertPanel, InsertMessage>;
extern template class PageLoop<MergePanel, MergeMessage>;
extern template class PageLoop<MixPanel, MixMessage>;
extern template class PageLoop<OptimizePanel, OptimizeMessage>;
extern template class PageLoop<RotatePanel, RotateMessage>;
extern template class PageLoop<SplitPanel, SplitMessage>;

}  // namespace vintrelsheaf::testing
