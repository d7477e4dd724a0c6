// The set-up the widget tests share: a harness whose messages are strings, and empty boxes of
// a fixed size to lay out. A test file takes it with `using namespace testing;`.
#pragma once

#include "harness.hpp"

#include <string>
#include <vector>

namespace toolkit::testing {

using Msg = std::string;
using Msgs = std::vector<Msg>;

inline Space box(float w, float h) { return Space(w, h); }

}  // namespace toolkit::testing
