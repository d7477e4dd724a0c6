#pragma once
// app_view: the window's content, the sidebar at the left and the page of the current tab beside
// it. A pure function of the state, rebuilt after every batch of updates.

#include "app/app_state.hpp"
#include "app/messages.hpp"
#include "toolkit/toolkit.hpp"

namespace vintrelsheaf {

toolkit::Element<Message> app_view(const App& app);

// The page of the current tab alone, its messages wrapped into the window's.
toolkit::Element<Message> page_view(const App& app);

}  // namespace vintrelsheaf
