// The set-up the drawing tests share: one headless platform for the whole test program, and a
// colour comparison that allows for antialiasing and rounding. A test file takes it with
// `using namespace testing;`.
#pragma once

#include "toolkit/headless.hpp"

#include <cmath>

namespace toolkit::testing {

inline HeadlessPlatform& platform() {
  static HeadlessPlatform p;
  return p;
}

// Whether every channel of `a` lies within `tolerance` of `b`'s.
inline bool near(Color a, Color b, float tolerance = 0.03f) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

}  // namespace toolkit::testing
