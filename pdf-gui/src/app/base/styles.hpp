#pragma once
// Every look of the program's widgets, for the current theme, and the palette they draw from.

#include "app/base/box_styles.hpp"
#include "app/base/button_styles.hpp"
#include "app/base/choice_styles.hpp"
#include "app/base/input_styles.hpp"
#include "app/base/sidebar_styles.hpp"
#include "app/base/theme_palette.hpp"
