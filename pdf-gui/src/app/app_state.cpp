/*
 * Builds the state the program starts with. Each tool page passes through the same template, which
 * fills it in two ordered steps, and the results are gathered into one App.
 */
#include "app/app_state.hpp"

#include <utility>

#include "app/tool_panels.hpp"

namespace vintrelsheaf {

namespace {
template <Tab tool>
PanelState<tool> panel_with_defaults(const OutputSettings& output) {
  PanelState<tool> state = ToolPanel<tool>::defaults();
  // Runs after the defaults, which would otherwise overwrite the output settings.
  ToolPanel<tool>::apply_output_defaults(state, output);
  return state;
}
}  // namespace

App initial_app(AppSettings settings, const OutputSettings& output, AboutPanel about) {
  // Copied out first: `settings` is moved into the App before `.current` is initialised.
  const Tab first = settings.startup_tool;
  return App{
      .merge = panel_with_defaults<Tab::Merge>(output),
      .split = panel_with_defaults<Tab::Split>(output),
      .mix = panel_with_defaults<Tab::Mix>(output),
      .rotate = panel_with_defaults<Tab::Rotate>(output),
      .extract = panel_with_defaults<Tab::Extract>(output),
      .insert = panel_with_defaults<Tab::Insert>(output),
      .optimize = panel_with_defaults<Tab::Optimize>(output),
      .about = std::move(about),
      .settings = std::move(settings),
      .sidebar_collapsed = false,
      .current = first,
  };
}

}  // namespace vintrelsheaf
