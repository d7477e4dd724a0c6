// The processor count; the core's tests narrow the affinity mask and check what follows from it.
#include "os/processors.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace os {
namespace {

TEST(Processors, AvailableProcessorsAreCounted) {
  const auto n = available_processors();
  ASSERT_TRUE(n);
  EXPECT_GE(*n, 1u);
  const unsigned hardware = std::thread::hardware_concurrency();
  if (hardware > 0) {
    EXPECT_LE(*n, hardware);
  }
}

}  // namespace
}  // namespace os
