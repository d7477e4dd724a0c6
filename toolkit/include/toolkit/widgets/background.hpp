// Drawing the box of a container look (shadow, background, border), shared by the widgets.
#pragma once

#include "toolkit/renderer.hpp"
#include "toolkit/style.hpp"

namespace toolkit {

// Draws the look's shadow, background and border over the bounds; nothing when it has none.
void draw_background(Renderer& renderer, const Rectangle& bounds, const ContainerStyle& style);

}  // namespace toolkit
