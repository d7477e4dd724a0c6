// The Qt renderer's primitives, drawn offscreen and read back.
#include "offscreen.hpp"
#include "toolkit/image.hpp"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

using namespace testing;

const Color PAPER = Color::white();
const Color FILL = Color::rgb8(30, 60, 200);
const Color EDGE = Color::rgb8(200, 30, 30);

TEST(Renderer, QuadsHaveBordersInsideAndRoundedCorners) {
  const Pixels p = platform().render({100, 100}, 1, PAPER, [](Renderer& r) {
    r.fill_quad(Quad{{10, 10, 80, 60}, Border{EDGE, 3, Radius(12, 0, 0, 0)}, {}, true}, FILL);
  });
  EXPECT_TRUE(near(p.at(50, 40), FILL));
  EXPECT_TRUE(near(p.at(50, 11), EDGE));   // the border lies inside the bounds
  EXPECT_TRUE(near(p.at(50, 8), PAPER));   // nothing outside
  EXPECT_TRUE(near(p.at(88, 68), EDGE));   // a square corner is filled to its tip
  EXPECT_TRUE(near(p.at(11, 11), PAPER));  // the rounded corner is cut away
}

TEST(Renderer, TransparentBackgroundDrawsOnlyTheBorderAndShadowSitsBelow) {
  const Pixels p = platform().render({100, 100}, 1, PAPER, [](Renderer& r) {
    r.fill_quad(Quad{{20, 20, 40, 40}, Border{EDGE, 2, 4}, Shadow{Color::black(), {6, 6}, 0}, false},
                Color::transparent());
  });
  EXPECT_TRUE(near(p.at(40, 21), EDGE));
  // Inside, the shadow shows through the transparent background; beyond the box, only the shadow.
  EXPECT_TRUE(near(p.at(40, 40), Color::black()));
  EXPECT_TRUE(near(p.at(63, 63), Color::black()));
  EXPECT_TRUE(near(p.at(70, 70), PAPER));
}

TEST(Renderer, SnappedQuadsCoverWholePixels) {
  for (float scale : {1.f, 2.f}) {
    const Pixels p = platform().render({40, 20}, scale, PAPER, [](Renderer& r) {
      r.fill_quad(Quad{{10.4f, 5.3f, 5.2f, 0.8f}, {}, {}, true}, FILL);
    });
    // At scale 1: x 10..15, y 5..6, fully covered, no half-tone edge.
    const auto x0 = std::uint32_t(std::round(10.4f * scale));
    const auto y0 = std::uint32_t(std::round(5.3f * scale));
    EXPECT_TRUE(near(p.at(x0, y0), FILL)) << scale;
    EXPECT_TRUE(near(p.at(x0 - 1, y0), PAPER)) << scale;
    EXPECT_TRUE(near(p.at(std::uint32_t(std::round(15.6f * scale)) - 1, y0), FILL)) << scale;
  }
}

TEST(Renderer, LayersClipAndTranslationsMove) {
  const Pixels p = platform().render({100, 100}, 1, PAPER, [](Renderer& r) {
    r.with_layer({0, 0, 50, 100}, [&] {
      r.with_translation({10, 10}, [&] { r.fill_quad(Quad{{0, 0, 80, 20}}, FILL); });
    });
    r.fill_quad(Quad{{0, 50, 10, 10}}, EDGE);
  });
  EXPECT_TRUE(near(p.at(12, 12), FILL));
  EXPECT_TRUE(near(p.at(5, 5), PAPER));    // moved by the translation
  EXPECT_TRUE(near(p.at(60, 15), PAPER));  // cut by the layer
  EXPECT_TRUE(near(p.at(5, 55), EDGE));    // the layer and translation ended
}

TEST(Renderer, ImagesScaleToTheirLogicalBoundsAndSvgsTakeTheTint) {
  // A 2 x 1 image: red then green, drawn 40 x 20.
  const ImageHandle img = *ImageHandle::from_rgba(2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
  const auto doc = SvgHandle::from_memory(std::string_view(
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><circle cx="5" cy="5" r="5" fill="#ff0000"/></svg>)"));
  const Pixels p = platform().render({100, 50}, 2, PAPER, [&](Renderer& r) {
    r.draw_image(img, {0, 0, 40, 20});
    r.draw_svg(doc, FILL, {50, 0, 20, 20});
    r.draw_svg(doc, std::nullopt, {75, 0, 20, 20});
  });
  EXPECT_TRUE(near(p.at(10, 20), Color::rgb8(255, 0, 0), 0.1f));
  EXPECT_TRUE(near(p.at(70, 20), Color::rgb8(0, 255, 0), 0.1f));
  EXPECT_TRUE(near(p.at(120, 20), FILL));                    // the circle's centre, tinted
  EXPECT_TRUE(near(p.at(101, 1), PAPER));                    // outside the circle: untouched
  EXPECT_TRUE(near(p.at(170, 20), Color::rgb8(255, 0, 0)));  // untinted keeps its own colour
}

TEST(Renderer, TextIsAlignedInsideItsBounds) {
  auto ink_columns = [](const Pixels& p) {
    std::uint32_t first = p.width, last = 0;
    for (std::uint32_t y = 0; y < p.height; ++y)
      for (std::uint32_t x = 0; x < p.width; ++x)
        if (p.at(x, y).r < 0.5f) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
    return std::pair{first, last};
  };
  auto draw = [&](Alignment a) {
    return platform().render({200, 30}, 1, PAPER, [&](Renderer& r) {
      Paragraph t;
      t.content = "Centre";
      t.size = 16;
      t.bounds = {200, 30};
      t.align_x = a;
      t.align_y = Alignment::Center;
      r.fill_text(t, {0, 0}, Color::black(), {0, 0, 200, 30});
    });
  };
  const auto [l0, l1] = ink_columns(draw(Alignment::Start));
  const auto [c0, c1] = ink_columns(draw(Alignment::Center));
  const auto [r0, r1] = ink_columns(draw(Alignment::End));
  EXPECT_LT(l0, 3u);
  EXPECT_NEAR(double(c0 + c1) / 2, 100, 3);
  EXPECT_GT(r1, 195u);
  EXPECT_NEAR(double(l1 - l0), double(r1 - r0), 2);
}

}  // namespace
}  // namespace toolkit
