/*
 * Pins the light and dark palettes to fixed colours and checks the process-wide dark_theme flag
 * that chooses between them. The flag tests store a value directly or through set_theme and read
 * the choice back through current_palette, while the colour and shade tests read the two palettes
 * directly and don't depend on the flag. Because the flag outlives a test, the fixture puts it
 * back to 0, light, after each one.
 */
#include "app/base/theme_palette.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "look_text.hpp"

namespace vintrelsheaf {
namespace {

using toolkit::Color;

class ThemePaletteTest : public ::testing::Test {
 protected:
  void TearDown() override { dark_theme.store(0); }
};

// A colour from its hex bytes, each divided by 255 as the palette tables are written.
Color bytes(std::uint32_t rgb, float alpha = 1) {
  // 0x4A90D9 splits into 0x4A, 0x90 and 0xD9, which gives 74/255, 144/255 and 217/255. The
  // set_theme test compares such a colour with ==, so the division has to stay in float, as in the
  // palettes.
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f,
          static_cast<float>(rgb & 0xFF) / 255.f, alpha};
}

// Every entry, in table order, so that an entry written in the wrong place shows.
TEST_F(ThemePaletteTest, EntriesHoldTheirColoursInBothThemes) {
  struct Case {
    std::string_view name;
    // A pointer to member lets one row read the same entry from both palettes.
    Color ThemePalette::*entry;
    Color light;
    Color dark;
  };
  const Case cases[] = {
      {"page_background", &ThemePalette::page_background, bytes(0xF5F5F5), bytes(0x1E1E1E)},
      {"header_background", &ThemePalette::header_background, bytes(0xE8E8E8), bytes(0x2D2D2D)},
      {"muted_surface", &ThemePalette::muted_surface, bytes(0xEBEBEB), bytes(0x2A2A2A)},
      {"surface", &ThemePalette::surface, bytes(0xFFFFFF), bytes(0x333333)},
      {"alternate_row", &ThemePalette::alternate_row, bytes(0xFAFAFA), bytes(0x262626)},
      {"accent", &ThemePalette::accent, bytes(0x4A90D9), bytes(0x5A9FE8)},
      {"body_text", &ThemePalette::body_text, bytes(0x1A1A1A), bytes(0xE8E8E8)},
      {"muted_text", &ThemePalette::muted_text, bytes(0x888888), bytes(0x9A9A9A)},
      {"error_color", &ThemePalette::error_color, bytes(0xC0392B), bytes(0xE74C3C)},
      {"success_color", &ThemePalette::success_color, bytes(0x27AE60), bytes(0x2ECC71)},
      {"on_accent", &ThemePalette::on_accent, bytes(0xFFFFFF), bytes(0xFFFFFF)},
      {"border_color", &ThemePalette::border_color, bytes(0xCCCCCC), bytes(0x454545)},
      {"strong_border", &ThemePalette::strong_border, bytes(0x999999), bytes(0x666666)},
      {"hover_surface", &ThemePalette::hover_surface, bytes(0xF0F0F0), bytes(0x3A3A3A)},
      {"pressed_surface", &ThemePalette::pressed_surface, bytes(0xE0E0E0), bytes(0x2E2E2E)},
      {"info_background", &ThemePalette::info_background, bytes(0xE8F4FC), bytes(0x1A2A3A)},
      {"success_background", &ThemePalette::success_background, bytes(0xE8F8EF), bytes(0x1A2E22)},
      {"error_background", &ThemePalette::error_background, bytes(0xFDEDED), bytes(0x3A1A1A)},
      {"hover_overlay", &ThemePalette::hover_overlay, bytes(0x000000, 0.06f), bytes(0xFFFFFF, 0.08f)},
      {"pressed_overlay", &ThemePalette::pressed_overlay, bytes(0x000000, 0.10f), bytes(0xFFFFFF, 0.12f)},
      {"shadow_color", &ThemePalette::shadow_color, bytes(0x000000, 0.15f), bytes(0x000000, 0.40f)},
  };
  // A colour added to ThemePalette stops the build here until the table has a row for it and both
  // counts are raised.
  static_assert(sizeof(ThemePalette) == 21 * sizeof(Color));
  ASSERT_EQ(std::size(cases), 21u);
  for (const auto& c : cases) {
    EXPECT_EQ(look_text::text(light_palette.*c.entry), look_text::text(c.light)) << c.name;
    EXPECT_EQ(look_text::text(dark_palette.*c.entry), look_text::text(c.dark)) << c.name;
  }
}

TEST_F(ThemePaletteTest, OnlyTheValueOneSelectsTheDarkPalette) {
  struct Case {
    std::uint8_t flag;
    const ThemePalette* palette;
  };
  // 2 and 255 show that the flag is compared with 1 and not just tested for non-zero.
  const Case cases[] = {{0, &light_palette}, {1, &dark_palette}, {2, &light_palette}, {255, &light_palette}};
  for (const auto& c : cases) {
    dark_theme.store(c.flag);
    // Addresses are compared, so an equal copy of a palette would not pass.
    EXPECT_EQ(&current_palette(), c.palette) << int(c.flag);
    EXPECT_EQ(is_dark_theme(), c.palette == &dark_palette) << int(c.flag);
  }
}

TEST_F(ThemePaletteTest, SetThemeStoresOneForDarkAndZeroForLight) {
  // 7 is a value set_theme stores for neither theme, so the flag has to change for the next check
  // to pass.
  dark_theme.store(7);
  set_theme(Theme::Dark);
  EXPECT_EQ(dark_theme.load(), 1);
  EXPECT_EQ(current_palette().page_background, bytes(0x1E1E1E));
  set_theme(Theme::Light);
  EXPECT_EQ(dark_theme.load(), 0);
  EXPECT_EQ(current_palette().page_background, bytes(0xF5F5F5));
}

TEST_F(ThemePaletteTest, ShadesAreComputedFromTheAccentAndPageBackground) {
  struct Rgb {
    float r, g, b;
  };
  struct Case {
    std::string_view name;
    Color (*shade)(const ThemePalette&);
    Rgb light;
    Rgb dark;
  };
  // The numbers fit the accent times 0.92 for hover, the accent times 0.85 for pressed, and the
  // page background moved 15 % towards the accent for the selected row. For light red that is
  // 0.2902 x 0.85 = 0.2467 when pressed, and 0.9608 + 0.15 x (0.2902 - 0.9608) = 0.8602 for the
  // row.
  const Case cases[] = {
      {"accent hover",
       accent_hover,
       {0.26698041f, 0.519529462f, 0.782902002f},
       {0.324705899f, 0.573647082f, 0.837019622f}},
      {"accent pressed",
       accent_pressed,
       {0.246666685f, 0.480000049f, 0.723333359f},
       {0.300000012f, 0.530000031f, 0.773333371f}},
      {"selected row",
       selected_row_color,
       {0.860196054f, 0.901372552f, 0.944313765f},
       {0.152941182f, 0.193529427f, 0.23647061f}},
  };
  for (const auto& c : cases) {
    for (const auto& [palette, rgb] : {std::pair{&light_palette, c.light}, {&dark_palette, c.dark}}) {
      const Color shade = c.shade(*palette);
      const char* theme = palette == &dark_palette ? "dark" : "light";
      // The channels come out of float arithmetic, so they may differ in the last few bits; the
      // alpha below must be exactly 1.
      EXPECT_FLOAT_EQ(shade.r, rgb.r) << c.name << " " << theme;
      EXPECT_FLOAT_EQ(shade.g, rgb.g) << c.name << " " << theme;
      EXPECT_FLOAT_EQ(shade.b, rgb.b) << c.name << " " << theme;
      EXPECT_EQ(shade.a, 1.f) << c.name << " " << theme;
    }
  }
}

}  // namespace
}  // namespace vintrelsheaf
