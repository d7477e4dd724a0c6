/*
 * Applies one message to the application state and returns the follow-up work as a task.
 * app_update visits the message with Dispatch, whose overloads change App directly, pass the
 * message to a page through update_tool, or call the exit functions. A Settings message goes
 * through apply_settings_change to SettingsChange, and only afterwards does Dispatch copy the
 * resulting output settings into the tool pages.
 */
#include "app/update.hpp"

#include <algorithm>
#include <utility>

#include "app/base/theme_palette.hpp"
#include "app/exit.hpp"
#include "app/settings_values.hpp"
#include "app/settings_writer.hpp"
#include "app/tool_panels.hpp"
#include "main/translation/translations.hpp"
#include "pdf_core/batch.hpp"

namespace vintrelsheaf {

namespace {
namespace sm = settings_message;

// The page's task yields the page's own messages; mapping them through tool_message keeps the tool
// in the type, so a later result reaches the same page whatever tab is current by then.
template <Tab tool>
toolkit::Task<Message> update_tool(App& app, PanelMessage<tool> message) {
  return ToolPanel<tool>::update(panel<tool>(app), std::move(message)).map([](PanelMessage<tool> m) {
    return tool_message<tool>(std::move(m));
  });
}

// Only the page of the current tab gets Escape. About and Settings have no binding, so for them
// the second function returns an empty task.
toolkit::Task<Message> escape_pressed(App& app) {
  return with_tool<toolkit::Task<Message>>(
      app.current,
      [&](auto tool) -> toolkit::Task<Message> {
        // The tool arrives as a type, which makes its value a constant fit for template arguments
        // although app.current is known only at run time.
        constexpr Tab t = decltype(tool)::value;
        auto close = ToolPanel<t>::close_password_prompt();
        if (!close) return {};
        return update_tool<t>(app, std::move(*close));
      },
      [] { return toolkit::Task<Message>{}; });
}

// Visitor with one overload per kind of Settings change. Each stores the value in the settings
// first, because the calls that save the output settings read them from there.
struct SettingsChange {
  AppSettings& settings;

  void operator()(sm::LanguageSelected& m) const {
    settings.language = m.language;
    // The stored language alone does not change what tr returns; that follows the process-wide
    // locale set here.
    set_locale(m.language);
    settings_writer().save_setting("appearance", "language", std::string(setting_text(m.language)));
  }
  void operator()(sm::StartupToolSelected& m) const {
    settings.startup_tool = m.tool;
    settings_writer().save_setting("appearance", "startup_tool", std::string(setting_text(m.tool)));
  }
  void operator()(sm::ThemeSelected& m) const {
    settings.theme = m.theme;
    set_theme(m.theme);
    settings_writer().save_setting("appearance", "theme", std::string(setting_text(m.theme)));
  }
  void operator()(sm::BatchConcurrencySelected& m) const {
    settings.batch_concurrency = m.concurrency;
    // An absent worker count is passed as 0, so a chosen 0 is raised to 1 to stay distinct from
    // it: absent gives 0, 0 gives 1, 4 gives 4.
    pdf_core::set_batch_worker_limit(m.concurrency.workers ? std::max<std::uint64_t>(*m.concurrency.workers, 1) : 0);
    settings_writer().save_setting("advanced", "batch_concurrency", setting_text(m.concurrency));
  }
  void operator()(sm::PdfVersionSelected& m) const {
    settings.output.pdf_version = m.version;
    // The output settings are handed over as a whole group, unlike the single keys above.
    settings_writer().save_output_settings(settings.output);
  }
  void operator()(sm::CompressionSelected& m) const {
    settings.output.compression = m.compression;
    settings_writer().save_output_settings(settings.output);
  }
  void operator()(sm::OutputDirectorySelected& m) const {
    settings.output.output_directory = m.mode;
    settings_writer().save_output_settings(settings.output);
  }
  void operator()(sm::OverwriteToggled& m) const {
    settings.output.overwrite = m.overwrite;
    settings_writer().save_output_settings(settings.output);
  }
  void operator()(sm::DiscardBookmarksToggled& m) const {
    settings.output.discard_bookmarks = m.discard;
    settings_writer().save_output_settings(settings.output);
  }
  void operator()(sm::DefaultPrefixChanged& m) const {
    settings.output.default_prefix = std::move(m.prefix);
    settings_writer().save_output_settings(settings.output);
  }
};

// Visitor over the window's messages. A message type without a matching overload makes the visit
// in app_update fail to compile, so a new one has to be handled here.
struct Dispatch {
  App& app;

  toolkit::Task<Message> operator()(message::TabSelected& m) const {
    app.current = m.tab;
    return {};
  }
  toolkit::Task<Message> operator()(message::ToggleSidebar&) const {
    app.sidebar_collapsed = !app.sidebar_collapsed;
    return {};
  }
  toolkit::Task<Message> operator()(message::ShowAbout&) const {
    app.current = Tab::About;
    return {};
  }
  toolkit::Task<Message> operator()(message::ShowSettings&) const {
    app.current = Tab::Settings;
    return {};
  }
  toolkit::Task<Message> operator()(message::ExitRequested&) const { return exit_requested(app); }
  toolkit::Task<Message> operator()(message::ExitConfirmed& m) const { return exit_confirmed(app, m.yes); }
  template <Tab tool>
  toolkit::Task<Message> operator()(message::Tool<tool>& m) const {
    return update_tool<tool>(app, std::move(m.message));
  }
  toolkit::Task<Message> operator()(message::Settings& m) const {
    // Has to run before the copy below, which would otherwise give the pages the old output
    // settings.
    apply_settings_change(app.settings, std::move(m.change));
    // The pages take the output defaults only when they reset: until then they just keep them.
    for_each_tool([&](auto tool) { panel<decltype(tool)::value>(app).output_defaults = app.settings.output; });
    return {};
  }
  toolkit::Task<Message> operator()(message::EscapePressed&) const { return escape_pressed(app); }
  toolkit::Task<Message> operator()(message::CancelledRunsWaited&) const { return cancelled_runs_waited(app); }
};
}  // namespace

void apply_settings_change(AppSettings& settings, SettingsMessage change) {
  // The change is this function's own copy and is visited as an lvalue, so the handlers can bind a
  // non-const reference and move text out of it.
  std::visit(SettingsChange{settings}, change);
}

toolkit::Task<Message> app_update(App& app, Message message) { return std::visit(Dispatch{app}, message); }

}  // namespace vintrelsheaf
