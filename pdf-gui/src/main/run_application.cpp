/*
 * Sets up the window and ties boot, update, view, subscription, theme and language to the
 * toolkit's loop, then flushes the queued settings once that loop has returned.
 */
#include "main/run_application.hpp"

#include <utility>

#include "app/base/types.hpp"
#include "app/boot.hpp"
#include "app/settings_writer.hpp"
#include "app/subscription.hpp"
#include "app/update.hpp"
#include "app/view.hpp"
#include "main/translation/translations.hpp"
#include "toolkit/run.hpp"
#include "toolkit/toolkit.hpp"

namespace vintrelsheaf {

toolkit::Settings window_settings() {
  toolkit::Settings settings;
  settings.application_name = "Vintrelsheaf";
  settings.window.title = "Vintrelsheaf";
  settings.window.size = {1100, 700};
  settings.window.min_size = toolkit::Size{900, 500};
  settings.window.position = toolkit::WindowPosition::Centered;
  settings.default_text_size = 16;
  settings.antialiasing = true;
  return settings;
}

toolkit::RunResult run_application(const toolkit::Settings& settings, AboutPanel about) {
  auto app =
      toolkit::Application<App, Message>([about = std::move(about)] { return boot_app(about); }, app_update, app_view)
          .subscription(app_subscription)
          .theme([](const App& app) {
            // Theme and language are derived from the state, so a Settings change needs no
            // separate call to the toolkit.
            return app.settings.theme == Theme::Dark ? toolkit::Theme::dark() : toolkit::Theme::light();
          })
          .language([](const App& app) { return locale_code(app.settings.language); });
  toolkit::RunResult result = toolkit::run(std::move(app), settings);
  // Comes after the loop because updates can queue writes until it ends. It also runs when the
  // result holds an error, which is left to the caller.
  flush_settings_writes();
  return result;
}

}  // namespace vintrelsheaf
