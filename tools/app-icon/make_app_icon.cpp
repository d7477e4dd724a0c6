// Draws the application icon: the SVG drawing of this folder rendered at 512 x 512 onto a
// transparent canvas and written as an RGBA PNG. Run once whenever the drawing changes, and commit
// the picture it writes:
//   cmake --build build --target make-app-icon
//   build/tools/app-icon/make-app-icon tools/app-icon/app_icon.svg pdf-gui/assets/app_icon.png

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "toolkit/headless.hpp"
#include "toolkit/image.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s drawing.svg picture.png\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string drawing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (drawing.empty()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const toolkit::SvgHandle handle = toolkit::SvgHandle::from_memory(drawing);
  constexpr float side = 512;
  toolkit::HeadlessPlatform platform;
  const toolkit::Pixels pixels =
      platform.render({side, side}, 1, toolkit::Color::transparent(), [&](toolkit::Renderer& r) {
        r.draw_svg(handle, std::nullopt, {0, 0, side, side});
      });
  if (!pixels.save_png(argv[2])) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
