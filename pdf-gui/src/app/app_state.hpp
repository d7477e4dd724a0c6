#pragma once
// The whole application state: the seven tool pages, the About page, the settings, the sidebar's
// form and the page shown. Only app_update changes it; the view and the subscription read it.

#include "app/base/types.hpp"
#include "app/tool_types.hpp"
#include "panels/about/about.hpp"

namespace vintrelsheaf {

struct App {
  PanelState<Tab::Merge> merge;
  PanelState<Tab::Split> split;
  PanelState<Tab::Mix> mix;
  PanelState<Tab::Rotate> rotate;
  PanelState<Tab::Extract> extract;
  PanelState<Tab::Insert> insert;
  PanelState<Tab::Optimize> optimize;
  AboutPanel about;
  AppSettings settings;
  bool sidebar_collapsed = false;
  Tab current = Tab::Extract;
};

// The page state of `tool`.
template <Tab tool>
PanelState<tool>& panel(App& app) {
  if constexpr (tool == Tab::Merge) return app.merge;
  else if constexpr (tool == Tab::Split) return app.split;
  else if constexpr (tool == Tab::Mix) return app.mix;
  else if constexpr (tool == Tab::Rotate) return app.rotate;
  else if constexpr (tool == Tab::Extract) return app.extract;
  else if constexpr (tool == Tab::Insert) return app.insert;
  else return app.optimize;
}

template <Tab tool>
const PanelState<tool>& panel(const App& app) {
  return panel<tool>(const_cast<App&>(app));
}

// The first state: every page from its defaults with `output` copied in, `settings` as read from
// the settings file, the sidebar expanded and the start-up tool shown. The file tables keep their
// column titles' keys, translated when drawn, so a later language switch renames them.
App initial_app(AppSettings settings, const OutputSettings& output, AboutPanel about);

}  // namespace vintrelsheaf
