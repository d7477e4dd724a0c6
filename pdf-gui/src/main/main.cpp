// The program: the window icon, the window's settings, and the application loop until the exit
// path ends it. It takes no command-line arguments.

#include <iostream>
#include <string>
#include <utility>
#include <variant>

#include "app/app_icon.hpp"
#include "main/run_application.hpp"

int main() {
  using namespace vintrelsheaf;
  auto icon = window_icon();
  if (auto* error = std::get_if<std::string>(&icon)) {
    std::cerr << *error << '\n';
    return 1;
  }
  auto about = about_icon();
  if (auto* error = std::get_if<std::string>(&about)) {
    std::cerr << *error << '\n';
    return 1;
  }
  toolkit::Settings settings = window_settings();
  settings.window.icon = std::get<toolkit::Icon>(std::move(icon));
  const toolkit::RunResult result =
      run_application(settings, AboutPanel{std::get<toolkit::ImageHandle>(std::move(about))});
  if (!result) {
    std::cerr << "Error: " << *result.error << '\n';
    return 1;
  }
  return 0;
}
