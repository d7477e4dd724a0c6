// Draws a small screen of every built-in widget offscreen and checks pixels where it matters.
#include "offscreen.hpp"
#include "toolkit/toolkit.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace toolkit {
namespace {

using namespace testing;
using Msg = std::string;

::testing::AssertionResult pixel_is(const Pixels& p, float x, float y, Color expected, float scale = 1) {
  const Color got = p.at(std::uint32_t(x * scale), std::uint32_t(y * scale));
  if (near(got, expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << got.r << " " << got.g << " "
                                       << got.b << " " << got.a << ", expected " << expected.r << " " << expected.g
                                       << " " << expected.b << " " << expected.a;
}

// Counts pixels in the rectangle that are close to the colour.
int count(const Pixels& p, Rectangle r, Color c, float tolerance = 0.1f) {
  int n = 0;
  for (auto y = std::uint32_t(r.y); y < std::uint32_t(r.bottom()); ++y)
    for (auto x = std::uint32_t(r.x); x < std::uint32_t(r.right()); ++x) n += near(p.at(x, y), c, tolerance);
  return n;
}

const Color RED = Color::rgb8(200, 30, 30);
const Color GREEN = Color::rgb8(20, 160, 60);
const Color BLUE = Color::rgb8(30, 60, 200);
const Color WHITE = Color::white();
const Color INK = Color::rgb8(20, 20, 20);

const char* SQUARE_SVG =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><rect x="0" y="0" width="24" height="24" fill="#00ff00"/></svg>)";

Element<Msg> screen(const SvgHandle& square, const ImageHandle& picture) {
  ButtonStyle red_button;
  red_button.background = RED;
  red_button.text_color = WHITE;
  CheckboxStyle check;
  check.background = BLUE;
  check.icon_color = WHITE;
  check.text_color = INK;
  auto options = std::vector<std::string>{"one", "two"};
  return container<Msg>(
             column<Msg>(
                 row<Msg>(
                     button<Msg>(text("Run").size(14)).on_press("run").padding(Padding(10, 16)).style(red_button),
                     checkbox<Msg>("Checked", true).size(20).on_toggle([](bool) { return Msg("t"); }).style(check),
                     svg(square).width(24).height(24).color(BLUE), image(picture).width(20).height(20))
                     .spacing(10)
                     .align_y(Alignment::Center),
                 horizontal_rule(2).style(RuleStyle{GREEN}), text("Ünïcödé — ▲ ▼ …").size(16).color(INK),
                 row<Msg>(
                     radio<Msg>("radio", 1, std::optional<int>(1), [](int) { return Msg("r"); }),
                     text_input<Msg>("placeholder", "typed").on_input([](std::string s) { return s; }).width(160),
                     pick_list<Msg>(options, std::optional<std::string>("two"), [](std::string s) { return s; }))
                     .spacing(10),
                 progress_bar(0, 100, 50).height(12).style(ProgressBarStyle{WHITE, GREEN, {}}),
                 scrollable<Msg>(column<Msg>(text("line 1"), text("line 2"), text("line 3"), text("line 4")))
                     .height(40)
                     .width(120),
                 tooltip<Msg>(text("hover me"), container<Msg>(text("tip")).style(ContainerStyle{INK, WHITE}),
                              tip::Position::Bottom))
                 .spacing(8)
                 .padding(10))
      .width(Fill)
      .height(Fill)
      .style(ContainerStyle{std::nullopt, Color::rgb8(245, 245, 245)});
}

struct Screen {
  explicit Screen(float scale) : ui(platform().metrics(), {420, 320}, scale) {
    std::vector<std::uint8_t> pixels(4 * 4 * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i] = 255;
      pixels[i + 1] = 0;
      pixels[i + 2] = 255;
      pixels[i + 3] = 255;
    }
    picture = *ImageHandle::from_rgba(4, 4, std::move(pixels));
    ui.rebuild(screen(square, picture));
  }
  Pixels draw(Cursor cursor = Cursor::unavailable()) {
    return platform().render(ui.window(), ui.scale_factor(), WHITE,
                             [&](Renderer& r) { ui.draw(r, Theme::light(), InheritedStyle{INK}, cursor); });
  }
  // The absolute bounds of a widget by its path of child indexes from the root.
  Rectangle bounds(std::initializer_list<std::size_t> path) const {
    const Node* n = &ui.layout();
    Point at = n->position;
    for (std::size_t i : path) {
      n = &n->children[i];
      at = at + Vector{n->position.x, n->position.y};
    }
    return Rectangle::from(at, n->size);
  }
  SvgHandle square = SvgHandle::from_memory(std::string_view(SQUARE_SVG));
  ImageHandle picture = *ImageHandle::from_rgba(1, 1, {0, 0, 0, 0});
  UserInterface<Msg> ui;
};

TEST(Render, EveryWidgetOnOneScreen) {
  for (float scale : {1.f, 2.f}) {
    SCOPED_TRACE(scale);
    Screen s(scale);
    const Pixels p = s.draw();
    ASSERT_EQ(p.width, std::uint32_t(420 * scale));
    if (const char* dir = std::getenv("TOOLKIT_SNAPSHOT_DIR"))
      p.save_png(std::string(dir) + "/screen@" + std::to_string(int(scale)) + "x.png");

    // The container holds the column; the column's first child is the first row.
    const Rectangle button = s.bounds({0, 0, 0});
    const Rectangle checkbox = s.bounds({0, 0, 1});
    const Rectangle svg_box = s.bounds({0, 0, 2});
    const Rectangle picture = s.bounds({0, 0, 3});
    const Rectangle rule = s.bounds({0, 1});
    const Rectangle bar = s.bounds({0, 4});

    // The button's background, away from its label; the page's background beside it.
    EXPECT_TRUE(pixel_is(p, button.x + 3, button.y + 3, RED, scale));
    EXPECT_TRUE(pixel_is(p, 5, 5, Color::rgb8(245, 245, 245), scale));
    // The label is drawn in white on the red.
    EXPECT_GT(count(p,
                    {(button.x + 10) * scale, (button.y + 8) * scale, (button.width - 20) * scale,
                     (button.height - 16) * scale},
                    WHITE, 0.2f),
              5);
    // The checked box: blue box with a white check mark in it.
    const Rectangle box{checkbox.x, checkbox.y + (checkbox.height - 20) / 2, 20, 20};
    EXPECT_TRUE(pixel_is(p, box.x + 2, box.y + 2, BLUE, scale));
    EXPECT_GT(count(p, {box.x * scale, box.y * scale, box.width * scale, box.height * scale}, WHITE, 0.15f),
              int(10 * scale * scale));
    // The SVG's own green is replaced by the tint.
    EXPECT_TRUE(pixel_is(p, svg_box.x + 12, svg_box.y + 12, BLUE, scale));
    EXPECT_EQ(count(p, {svg_box.x * scale, svg_box.y * scale, svg_box.width * scale, svg_box.height * scale},
                    Color::rgb8(0, 255, 0), 0.1f),
              0);
    // The image is drawn at its logical size.
    EXPECT_TRUE(pixel_is(p, picture.x + 10, picture.y + 10, Color::rgb8(255, 0, 255), scale));
    EXPECT_EQ(picture.width, 20);
    // The rule and the half-full progress bar.
    EXPECT_TRUE(pixel_is(p, rule.x + 50, rule.y + 1, GREEN, scale));
    EXPECT_TRUE(pixel_is(p, bar.x + bar.width * 0.25f, bar.y + 6, GREEN, scale));
    EXPECT_TRUE(pixel_is(p, bar.x + bar.width * 0.75f, bar.y + 6, WHITE, scale));
    // The text line is drawn in ink.
    const Rectangle line = s.bounds({0, 2});
    EXPECT_GT(count(p, {line.x * scale, line.y * scale, line.width * scale, line.height * scale}, INK, 0.25f),
              int(30 * scale));
  }
}

TEST(Render, HoveredTooltipShowsItsTipBelowTheContent) {
  Screen s(1);
  const Rectangle target = s.bounds({0, 6});
  const Point over{target.x + 5, target.y + 5};
  const Event moved = mouse::Event{mouse::CursorMoved{over}};
  MemoryClipboard clipboard;
  s.ui.update(std::span<const Event>(&moved, 1), Cursor::available(over), clipboard);
  const Pixels p = s.draw(Cursor::available(over));
  if (const char* dir = std::getenv("TOOLKIT_SNAPSHOT_DIR")) p.save_png(std::string(dir) + "/tooltip.png");
  // The tip's white box lies centred below the content, inside the tooltip's padding of 5.
  EXPECT_TRUE(pixel_is(p, target.center().x, target.bottom() + 6, WHITE));
  EXPECT_FALSE(pixel_is(p, target.center().x, target.bottom() + 3, WHITE));
  const Pixels before = Screen(1).draw();
  EXPECT_FALSE(pixel_is(before, target.center().x, target.bottom() + 6, WHITE));
}

TEST(Render, ClippedScrollableDrawsOnlyItsViewport) {
  Screen s(1);
  const Rectangle area = s.bounds({0, 5});
  const Pixels p = s.draw();
  // Four lines of about 21 px do not fit 40: nothing is drawn below the area.
  EXPECT_EQ(count(p, {area.x, area.bottom() + 1, area.width, 6}, INK, 0.3f), 0);
  EXPECT_GT(count(p, area, INK, 0.3f), 10);
}

TEST(Text, BundledFontShapesAndFallsBack) {
  const Metrics& m = platform().metrics();
  Paragraph p;
  p.size = 16;
  p.content = "Vintrelsheaf";
  const Size regular = m.measure(p);
  EXPECT_GT(regular.width, 60);
  EXPECT_LT(regular.width, 140);
  EXPECT_FLOAT_EQ(regular.height, 16 * 1.3f);
  p.font = Font::bold();
  EXPECT_GT(m.measure(p).width, regular.width);
  // Wrapping: a long text in a narrow room takes several lines.
  p.font = Font::regular();
  p.content = "a long sentence that cannot fit in a narrow column";
  p.bounds = {100, INFINITE};
  const Size wrapped = m.measure(p);
  EXPECT_LE(wrapped.width, 100);
  EXPECT_GE(wrapped.height, 3 * 16 * 1.3f);
}

// The topmost row with ink in the columns [x0, x1) of the picture, or -1.
int top_ink_row(const Pixels& p, std::uint32_t x0, std::uint32_t x1) {
  for (std::uint32_t y = 0; y < p.height; ++y)
    for (std::uint32_t x = x0; x < x1; ++x)
      if (near(p.at(x, y), INK, 0.4f)) return int(y);
  return -1;
}

TEST(Text, AFallbackGlyphDoesNotMoveTheLineItSitsOn) {
  // "N ▲" takes the arrow from the symbols font, whose ascent is larger than the text font's:
  // the "N" must still sit where it sits without the arrow.
  for (const char* with_symbol : {"N \u25B2", "N \u2026"}) {
    const Pixels p = platform().render({60, 30}, 2, WHITE, [&](Renderer& r) {
      for (auto [content, x] : {std::pair{"N", 0.f}, std::pair{with_symbol, 30.f}}) {
        Paragraph line = single_line(content, 13, LineHeight::relative(1.3f), Font::bold());
        line.bounds = {INFINITE, 30};
        line.align_y = Alignment::Center;
        r.fill_text(line, {x, 0}, INK, {0, 0, 60, 30});
      }
    });
    const int plain = top_ink_row(p, 0, 16);
    ASSERT_GE(plain, 0);
    EXPECT_EQ(top_ink_row(p, 60, 76), plain) << with_symbol;
  }
}

// A text that shrinks to its content is drawn in exactly the width it measured: it must not wrap
// there, or its last word drops onto a line below the room it was given.
TEST(Text, ATextDrawnInItsOwnMeasuredWidthKeepsToOneLine) {
  const Metrics& m = platform().metrics();
  for (const char* content :
       {"Add page number footer", "Total pages: 54", "Total de páginas: 0", "Add a blank page if page number is odd",
        "Overwrite existing files", "Sobrescribir los archivos existentes", "Show advanced options",
        "Añadir un pie con el número de página", "Destination file"}) {
    for (float size : {12.f, 13.f, 14.f}) {
      Paragraph p;
      p.content = content;
      p.size = size;
      const Size measured = m.measure(p);
      p.bounds = {measured.width, 3 * measured.height};
      const Pixels pixels = platform().render({400, 3 * measured.height}, 1, WHITE, [&](Renderer& r) {
        r.fill_text(p, {0, 0}, INK, {0, 0, 400, 3 * measured.height});
      });
      const int below = count(pixels, {0, measured.height + 1, 400, 2 * measured.height - 1}, INK, 0.5f);
      EXPECT_EQ(below, 0) << content << " at " << size;
    }
  }
}

TEST(Text, CaretPositionsFollowTheGlyphs) {
  const Metrics& m = platform().metrics();
  Paragraph line;
  line.content = "aé—b";
  line.wrapping = Wrapping::None;
  float previous = -1;
  for (std::size_t index : {0u, 1u, 3u, 6u, 7u}) {
    const float x = m.caret_x(line, index);
    EXPECT_GT(x, previous);
    previous = x;
    EXPECT_EQ(m.caret_index(line, x + 0.4f), index);
  }
  EXPECT_EQ(m.caret_index(line, 1000), 7u);
}

}  // namespace
}  // namespace toolkit

namespace toolkit {
namespace {

TEST(Render, OpenPickListDrawsItsMenuOverTheWidgetsBelow) {
  const Color field = Color::rgb8(250, 250, 250);
  const Color hovered = Color::rgb8(40, 120, 220);
  auto view = [&] {
    PickListStyle look;
    look.background = field;
    look.text_color = INK;
    look.handle_color = INK;
    look.border = {INK, 1, 4};
    MenuStyle menu_look;
    menu_look.background = WHITE;
    menu_look.border = {INK, 1, 4};
    menu_look.text_color = INK;
    menu_look.selected_text_color = WHITE;
    menu_look.selected_background = hovered;
    menu_look.shadow = {Color::black().with_alpha(0.3f), {0, 2}, 4};
    std::vector<std::string> options{"first", "second", "third"};
    return column<Msg>(pick_list<Msg>(options, std::optional<std::string>("second"), [](std::string s) { return s; })
                           .width(150)
                           .text_size(13)
                           .padding(Padding(6, 8))
                           .style(look)
                           .menu_style(menu_look),
                       container<Msg>(Space(150, 150)).style(ContainerStyle{std::nullopt, RED}))
        .padding(10);
  };
  UserInterface<Msg> ui(platform().metrics(), {300, 250}, 1);
  ui.rebuild(view());
  MemoryClipboard clipboard;
  const std::vector<Event> open = {mouse::Event{mouse::CursorMoved{{50, 20}}},
                                   mouse::Event{mouse::ButtonPressed{mouse::Button::Left}},
                                   mouse::Event{mouse::ButtonReleased{mouse::Button::Left}}};
  ui.update(open, Cursor::available({50, 20}), clipboard);
  ui.rebuild(view());
  const Pixels p = platform().render(ui.window(), 1, WHITE, [&](Renderer& r) {
    ui.draw(r, Theme::light(), InheritedStyle{INK}, Cursor::available({50, 20}));
  });
  if (const char* dir = std::getenv("TOOLKIT_SNAPSHOT_DIR")) p.save_png(std::string(dir) + "/pick_list.png");
  // Field 10..160 wide, 13 * 1.3 + 12 = 28.9 high; rows of the same height below it.
  const float row = 13 * 1.3f + 12;
  EXPECT_TRUE(pixel_is(p, 100, 10 + row + row / 2, WHITE));        // "first", on the menu
  EXPECT_TRUE(pixel_is(p, 150, 10 + 2 * row + row / 2, hovered));  // "second" is highlighted
  EXPECT_TRUE(pixel_is(p, 100, 10 + 4 * row + 10, RED));           // below the menu: the red box
}

}  // namespace
}  // namespace toolkit
