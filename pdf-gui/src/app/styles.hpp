#pragma once
// Every look of the program's widgets, for the current theme, and the palette they draw from.

#include "app/box_styles.hpp"
#include "app/button_styles.hpp"
#include "app/choice_styles.hpp"
#include "app/input_styles.hpp"
#include "app/sidebar_styles.hpp"
#include "app/theme_palette.hpp"
