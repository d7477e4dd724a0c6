#pragma once
// The window's own messages, beside those of the pages: the sidebar's, the exit path's and Escape.
// They stand apart from the pages' messages, so that the sidebar needs nothing of the tool pages.

#include "app/base/types.hpp"

namespace vintrelsheaf {

namespace message {
struct TabSelected {
  Tab tab;
};
struct ToggleSidebar {};
struct ShowAbout {};
struct ShowSettings {};
// The sidebar's Exit entry or a close request of the window.
struct ExitRequested {};
// The answer to the exit question: true for Yes.
struct ExitConfirmed {
  bool yes;
};
struct EscapePressed {};
// After Yes to the exit question: the cancelled runs have ended, or the wait for them is over.
struct CancelledRunsWaited {};
}  // namespace message

}  // namespace vintrelsheaf
