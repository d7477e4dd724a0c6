// Operating-system services and the window icon's pixel check.
#include "toolkit/system.hpp"
#include "toolkit/window.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

using namespace toolkit;

// Relies on the test binary being named toolkit-tests.
TEST(System, ExecutableDirectoryHoldsTheRunningProgram) {
  const auto dir = executable_directory();
  ASSERT_TRUE(dir);
  EXPECT_TRUE(dir->is_absolute());
  EXPECT_TRUE(std::filesystem::exists(*dir / "toolkit-tests"));
}

namespace {
// Leaves a trace on stderr if static destructors run.
struct NoticesDestruction {
  ~NoticesDestruction() { std::fputs("destructor ran", stderr); }
};
}  // namespace

// The statement runs in a child process, whose exit code and stderr are matched. The object is
// static because an ordinary exit would destroy it, while a local one would be skipped either way
// and prove nothing.
TEST(SystemDeathTest, ExitProcessEndsAtOnceAfterFlushing) {
  EXPECT_EXIT(
      {
        static NoticesDestruction later;
        (void)later;
        std::cerr << "unflushed line";
        std::fputs(" and C stream", stderr);
        exit_process(3);
      },
      testing::ExitedWithCode(3),
      testing::AllOf(testing::HasSubstr("unflushed line and C stream"),
                     testing::Not(testing::HasSubstr("destructor ran"))));
}

TEST(Icon, AcceptsOnlyExactRgbaPixelCounts) {
  struct Case {
    std::size_t bytes;
    std::uint32_t width, height;
    bool accepted;
  };
  // A 2 x 3 icon needs 24 bytes, so 23 and 28 are refused. Zero by zero is refused although its 0
  // bytes match the product.
  const Case cases[] = {
      {2 * 3 * 4, 2, 3, true}, {2 * 3 * 4 - 1, 2, 3, false},    {2 * 3 * 4 + 4, 2, 3, false}, {0, 0, 0, false},
      {10, 1, 2, false},       {512 * 512 * 4, 512, 512, true},
  };
  for (const Case& c : cases) {
    auto icon = Icon::from_rgba(std::vector<std::uint8_t>(c.bytes, 0xff), c.width, c.height);
    EXPECT_EQ(icon.has_value(), c.accepted) << c.bytes << " bytes for " << c.width << "x" << c.height;
    if (icon) {
      EXPECT_EQ(icon->rgba().size(), c.bytes);
    }
  }
}

// The default is shared by the whole process and read when a Paragraph is built, so later keeps 20
// after the reset. The reset also keeps 20 from reaching other tests.
TEST(DefaultTextSize, AppliesToTextsThatSetNone) {
  set_default_text_size(20);
  const Paragraph later;
  set_default_text_size(DEFAULT_TEXT_SIZE);
  EXPECT_EQ(later.size, 20);
  EXPECT_EQ(Paragraph{}.size, DEFAULT_TEXT_SIZE);
}
