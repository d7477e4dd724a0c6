/*
 * Holds the light and dark colour tables and the atomic flag that chooses between them. set_theme
 * writes the flag and current_palette reads it, returning a reference to one of two constants, so
 * a reference taken before a switch still names the old table. The derived shades work from the
 * palette passed in and do not look at the flag.
 */
#include "app/base/theme_palette.hpp"

namespace vintrelsheaf {
namespace {

using toolkit::Color;

// An opaque colour from its 0xRRGGBB value, or a translucent one with the given alpha.
constexpr Color hex(std::uint32_t rgb, float alpha = 1) {
  return Color::rgba8((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha);
}

Color scaled(Color colour, float factor) { return {colour.r * factor, colour.g * factor, colour.b * factor, 1}; }

}  // namespace

// The values are positional and fill ThemePalette's fields in declaration order, so moving a field
// means moving its value in both tables.
const ThemePalette light_palette{
    hex(0xF5F5F5),        hex(0xE8E8E8),        hex(0xEBEBEB),        hex(0xFFFFFF), hex(0xFAFAFA), hex(0x4A90D9),
    hex(0x1A1A1A),        hex(0x888888),        hex(0xC0392B),        hex(0x27AE60), hex(0xFFFFFF), hex(0xCCCCCC),
    hex(0x999999),        hex(0xF0F0F0),        hex(0xE0E0E0),        hex(0xE8F4FC), hex(0xE8F8EF), hex(0xFDEDED),
    hex(0x000000, 0.06f), hex(0x000000, 0.10f), hex(0x000000, 0.15f),
};

const ThemePalette dark_palette{
    hex(0x1E1E1E),        hex(0x2D2D2D),        hex(0x2A2A2A),        hex(0x333333), hex(0x262626), hex(0x5A9FE8),
    hex(0xE8E8E8),        hex(0x9A9A9A),        hex(0xE74C3C),        hex(0x2ECC71), hex(0xFFFFFF), hex(0x454545),
    hex(0x666666),        hex(0x3A3A3A),        hex(0x2E2E2E),        hex(0x1A2A3A), hex(0x1A2E22), hex(0x3A1A1A),
    hex(0xFFFFFF, 0.08f), hex(0xFFFFFF, 0.12f), hex(0x000000, 0.40f),
};

std::atomic<std::uint8_t> dark_theme{0};

void set_theme(Theme theme) { dark_theme.store(theme == Theme::Dark ? 1 : 0, std::memory_order_relaxed); }

bool is_dark_theme() { return dark_theme.load(std::memory_order_relaxed) == 1; }

const ThemePalette& current_palette() { return is_dark_theme() ? dark_palette : light_palette; }

toolkit::Color accent_hover(const ThemePalette& palette) { return scaled(palette.accent, 0.92f); }

toolkit::Color accent_pressed(const ThemePalette& palette) { return scaled(palette.accent, 0.85f); }

toolkit::Color selected_row_color(const ThemePalette& palette) {
  const Color a = palette.accent;
  const Color b = palette.page_background;
  // The weights add up to 1, which keeps the result between the two colours. Light red, on a 0 to
  // 255 scale: 0.15 x 74 + 0.85 x 245 = 219.35.
  return {0.15f * a.r + 0.85f * b.r, 0.15f * a.g + 0.85f * b.g, 0.15f * a.b + 0.85f * b.b, 1};
}

}  // namespace vintrelsheaf
