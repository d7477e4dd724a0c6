// The window refuses to shrink below 900 x 500: it tells the desktop so in its size hints, which
// a window manager holds a person's drag to; at that size the page still fills the window.

#include <gtest/gtest.h>

#include <utility>

#include "e2e/page_looks.hpp"
#include "e2e/window_test.hpp"

namespace vintrelsheaf::e2e {
namespace {

using WindowMinimumTest = WindowTest;

TEST_F(WindowMinimumTest, TheWindowAsksNotToBeMadeSmallerThan900By500) {
  auto run = started("window_minimum");
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(run->display().minimum_size(run->window()), (std::pair{900, 500}));
  const auto first = run->frame();
  ASSERT_TRUE(first);
  ASSERT_TRUE(resized(*run, 900, 500));
  ASSERT_TRUE(run->wait_for_change(*first));
  EXPECT_TRUE(run->wait_for_pixel(grounds(Language::English, false, {900, 500}).page_start, light_page))
      << "the page fills it";
  EXPECT_EQ(run->display().minimum_size(run->window()), (std::pair{900, 500})) << "and still asks";
  run->frame("window_minimum_900x500");
}

}  // namespace
}  // namespace vintrelsheaf::e2e
