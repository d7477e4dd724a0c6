// Every pick list of every page, opened from the keyboard in both languages and at the window's
// default and least sizes: each option of its menu shows whole inside the menu, the menu stays in
// the window, and each option, chosen, shows in the closed field whole or cut with an ellipsis
// before the arrow.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/update.hpp"
#include "app/view.hpp"
#include "support/draw_log.hpp"
#include "support/shell_fixture.hpp"

namespace vintrelsheaf {
namespace {

using testing::DrawLog;
using testing::DrawnQuad;
using testing::DrawnText;
using testing::ShellTest;
using toolkit::keyboard::Named;
using PickListMenusTest = ShellTest;

constexpr Tab pages[] = {Tab::Merge,   Tab::Split,  Tab::Mix,      Tab::Rotate,
                         Tab::Extract, Tab::Insert, Tab::Optimize, Tab::Settings};

// Every option section of the page shown, the advanced ones too.
void show_everything(App& app) {
  with_tool<void>(
      app.current,
      [&](auto tool) {
        auto& page = panel<decltype(tool)::value>(app);
        if constexpr (requires { page.show_advanced; }) page.show_advanced = true;
      },
      [] {});
}

float text_width(const DrawnText& text) {
  return testing::headless_platform()
      .metrics()
      .measure(toolkit::single_line(text.content, text.size, toolkit::LineHeight{}, text.font))
      .width;
}

// The focusable controls of a view with their bounds, in view order.
class CollectWithBounds final : public toolkit::Operation {
 public:
  void focusable(toolkit::Focusable& state, const std::optional<toolkit::WidgetId>&,
                 const toolkit::Rectangle& bounds) override {
    found.push_back(&state);
    bounds_of.push_back(bounds);
  }
  std::vector<toolkit::Focusable*> found;
  std::vector<toolkit::Rectangle> bounds_of;
};

struct Page {
  explicit Page(App app, toolkit::Size window) : app(std::move(app)), screen(window) { show(); }
  void show() { screen.view(app_view(app)); }
  // A key sent to the window, its messages applied and the view rebuilt, as the window does.
  void key(Named named) {
    const std::optional<std::string> text = named == Named::Space ? std::optional<std::string>(" ") : std::nullopt;
    for (const Message& message : screen.key(toolkit::keyboard::Key::named(named), text))
      (void)app_update(app, message);
    show();
  }
  CollectWithBounds focusables() {
    CollectWithBounds all;
    screen.ui().operate(all);
    return all;
  }
  // Where the pick lists are among the focusable controls.
  std::vector<std::size_t> list_places(const CollectWithBounds& all) {
    std::vector<std::size_t> places;
    for (std::size_t f = 0; f < all.found.size(); ++f)
      if (dynamic_cast<toolkit::picker::State*>(all.found[f])) places.push_back(f);
    return places;
  }
  std::size_t lists() { return list_places(focusables()).size(); }
  // The page's pick list `n`, given the focus alone.
  toolkit::picker::State* focus_list(std::size_t n) {
    CollectWithBounds all = focusables();
    const std::vector<std::size_t> places = list_places(all);
    if (n >= places.size()) return nullptr;
    toolkit::operation::focus_only(all.found, all.found[places[n]]);
    // Scrolled into view, as Tab shows it.
    toolkit::operation::RevealFocused reveal;
    screen.ui().operate(reveal);
    return dynamic_cast<toolkit::picker::State*>(all.found[places[n]]);
  }
  App app;
  testing::Screen<Message> screen;
};

TEST_F(PickListMenusTest, EveryOptionOfEveryPickListShowsWholeInItsMenuAndInItsField) {
  std::size_t opened = 0;
  for (Language language : {Language::English, Language::Spanish}) {
    for (toolkit::Size window : {toolkit::Size{1100, 700}, toolkit::Size{900, 500}}) {
      for (Tab tab : pages) {
        set_locale(language);
        App app = booted();
        // The Settings page's lists, chosen through, leave another language and theme in the file.
        set_locale(language);
        set_theme(Theme::Light);
        app.settings.language = language;
        app.current = tab;
        show_everything(app);
        Page page(std::move(app), window);
        const std::size_t lists = page.lists();
        for (std::size_t n = 0; n < lists; ++n) {
          SCOPED_TRACE(std::string(language == Language::English ? "en " : "es ") + std::to_string(int(tab)) +
                       " list " + std::to_string(n) + " at " + std::to_string(int(window.width)));
          toolkit::picker::State* list = page.focus_list(n);
          ASSERT_NE(list, nullptr);
          const DrawLog closed = testing::record(page.screen);
          page.key(Named::Space);
          ASSERT_TRUE(list->is_open) << "Space opens the focused list";
          const DrawLog open = testing::record(page.screen);
          // The menu is drawn after the page: its box is the first quad the open frame adds, and
          // its options are the texts after it.
          ASSERT_GT(open.quads.size(), closed.quads.size());
          const DrawnQuad& menu = open.quads[closed.quads.size()];
          EXPECT_GE(menu.bounds.x, 0);
          EXPECT_LE(menu.bounds.right(), window.width + 0.5f);
          std::vector<std::string> options;
          for (std::size_t t = closed.texts.size(); t < open.texts.size(); ++t) {
            const DrawnText& option = open.texts[t];
            options.push_back(option.content);
            EXPECT_GE(option.position.y, menu.bounds.y);
            EXPECT_LE(option.position.x + text_width(option), menu.bounds.right() - 1) << option.content;
            EXPECT_EQ(option.content.find("\u2026"), std::string::npos) << option.content;
          }
          EXPECT_GE(options.size(), 2u);
          page.key(Named::Escape);
          EXPECT_FALSE(list->is_open);
          ++opened;

          // Each option chosen from the keyboard shows in the field, whole or cut before the arrow.
          for (std::size_t i = 0; i < options.size(); ++i) {
            list = page.focus_list(n);
            ASSERT_NE(list, nullptr);
            page.key(Named::Enter);
            ASSERT_TRUE(list->is_open);
            page.key(Named::Home);
            for (std::size_t down = 0; down < i; ++down) page.key(Named::ArrowDown);
            page.key(Named::Enter);
            // Choosing the language or the theme on the Settings page applies it; the test keeps
            // to its own language.
            set_locale(language);
            page.show();
            const DrawLog chosen = testing::record(page.screen);
            const DrawnText* shown = nullptr;
            for (const DrawnText& t : chosen.texts) {
              const bool cut =
                  t.content.ends_with("\u2026") && options[i].starts_with(t.content.substr(0, t.content.size() - 3));
              if (t.content == options[i] || cut) shown = &t;
            }
            ASSERT_NE(shown, nullptr) << options[i] << " shows neither whole nor cut with an ellipsis";
            // The field's arrow: the first icon right of the text on its line.
            float arrow_x = window.width;
            for (const testing::DrawnSvg& svg : chosen.svgs) {
              const float middle = svg.bounds.center().y;
              if (svg.bounds.x > shown->position.x && middle > shown->position.y &&
                  middle < shown->position.y + shown->size * 1.5f)
                arrow_x = std::min(arrow_x, svg.bounds.x);
            }
            EXPECT_LT(arrow_x, window.width) << "no arrow beside " << shown->content;
            EXPECT_LE(shown->position.x + text_width(*shown), arrow_x) << shown->content;
          }
        }
        EXPECT_GE(lists, tab == Tab::Insert ? 0u : 1u);
      }
    }
  }
  EXPECT_GE(opened, 40u);
}

}  // namespace
}  // namespace vintrelsheaf
