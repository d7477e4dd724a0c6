#include "app/view.hpp"

#include <cstdint>
#include <utility>

#include "app/settings_page.hpp"
#include "app/sidebar.hpp"
#include "app/tool_panels.hpp"

namespace vintrelsheaf {

namespace {
using namespace toolkit;
}  // namespace

Element<Message> page_view(const App& app) {
  if (app.current == Tab::About) {
    return about_view(app.about).map([](AboutMessage m) -> Message {
      // The About page has no message values; nothing is ever mapped.
      (void)m;
      return Message{message::ShowAbout{}};
    });
  }
  if (app.current == Tab::Settings) {
    return settings_view(app.settings).map([](SettingsMessage change) {
      return Message{message::Settings{std::move(change)}};
    });
  }
  return with_tool<Element<Message>>(
      app.current,
      [&](auto tool) {
        constexpr Tab t = decltype(tool)::value;
        return ToolPanel<t>::view(panel<t>(app)).map([](PanelMessage<t> m) { return tool_message<t>(std::move(m)); });
      },
      [] { return Element<Message>(space()); });
}

Element<Message> app_view(const App& app) {
  auto sidebar = sidebar_view(app.current, app.sidebar_collapsed).map([](SidebarMessage m) {
    return std::visit([](auto shell) { return Message{shell}; }, m);
  });
  // Each page starts afresh where another stood: at its top, nothing focused or open in it, never
  // scrolled as far as the page before it was.
  auto page = keyed<Message>(static_cast<std::uint64_t>(app.current), page_view(app));
  return row<Message>(std::move(sidebar), container<Message>(std::move(page)).width(Fill).height(Fill))
      .width(Fill)
      .height(Fill);
}

}  // namespace vintrelsheaf
