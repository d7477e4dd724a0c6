// The looks of the built-in widgets and the statuses they are chosen by. A widget takes a style
// function: given the theme and (where the widget has one) its current status, it returns the
// look. Functions may also ignore the theme (taking only the status, or nothing), and a fixed
// look can be given as a value. The default looks come from the theme's palette.
#pragma once

#include "toolkit/geometry.hpp"
#include "toolkit/theme.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>

namespace toolkit {

// ---- looks ----------------------------------------------------------------------------------

struct ContainerStyle {
  std::optional<Color> text_color;
  std::optional<Color> background;
  Border border{};
  Shadow shadow{};
  bool snap = false;
};

enum class ButtonStatus : std::uint8_t { Active, Hovered, Pressed, Disabled };
struct ButtonStyle {
  std::optional<Color> background;
  Color text_color = Color::black();
  Border border{};
  Shadow shadow{};
  bool snap = false;
};

struct CheckboxStatus {
  enum class Kind : std::uint8_t { Active, Hovered, Disabled };
  Kind kind = Kind::Active;
  bool is_checked = false;
  friend constexpr bool operator==(CheckboxStatus, CheckboxStatus) = default;
};
struct CheckboxStyle {
  Color background = Color::white();
  Color icon_color = Color::white();
  Border border{};
  std::optional<Color> text_color;
};

struct RadioStatus {
  enum class Kind : std::uint8_t { Active, Hovered };
  Kind kind = Kind::Active;
  bool is_selected = false;
  friend constexpr bool operator==(RadioStatus, RadioStatus) = default;
};
struct RadioStyle {
  Color background = Color::white();
  Color dot_color = Color::black();
  float border_width = 1;
  Color border_color = Color::black();
  std::optional<Color> text_color;
};

struct TextInputStatus {
  enum class Kind : std::uint8_t { Active, Hovered, Focused, Disabled };
  Kind kind = Kind::Active;
  bool is_hovered = false;  // for Focused: whether the pointer is over the field too
  friend constexpr bool operator==(TextInputStatus, TextInputStatus) = default;
};
struct TextInputStyle {
  Color background = Color::white();
  Border border{};
  Color icon = Color::black();
  Color placeholder = Color::black();
  Color value = Color::black();
  Color selection = Color::black();
};

struct PickListStatus {
  enum class Kind : std::uint8_t { Active, Hovered, Opened };
  Kind kind = Kind::Active;
  bool is_hovered = false;  // for Opened: whether the pointer is over the field
  friend constexpr bool operator==(PickListStatus, PickListStatus) = default;
};
struct PickListStyle {
  Color text_color = Color::black();
  Color placeholder_color = Color::black();
  Color handle_color = Color::black();
  Color background = Color::white();
  Border border{};
};

// The drop-down list of pick lists and menu buttons.
struct MenuStyle {
  Color background = Color::white();
  Border border{};
  Color text_color = Color::black();
  Color selected_text_color = Color::white();
  Color selected_background = Color::black();
  Shadow shadow{};
};

struct ScrollerStyle {
  Color color = Color::black();
  Border border{};
};
struct RailStyle {
  std::optional<Color> background;
  Border border{};
  ScrollerStyle scroller{};
};
struct ScrollableStatus {
  enum class Kind : std::uint8_t { Active, Hovered, Dragged };
  Kind kind = Kind::Active;
  bool vertical = false;    // Hovered/Dragged: the vertical scrollbar is the one
  bool horizontal = false;  // Hovered/Dragged: the horizontal scrollbar is the one
  friend constexpr bool operator==(ScrollableStatus, ScrollableStatus) = default;
};
struct ScrollableStyle {
  ContainerStyle container{};
  RailStyle vertical_rail{};
  RailStyle horizontal_rail{};
};

struct ProgressBarStyle {
  Color background = Color::black();
  Color bar = Color::black();
  Border border{};
};

struct RuleStyle {
  Color color = Color::black();
  Radius radius{};
  bool snap = true;
};

// ---- style functions ------------------------------------------------------------------------

template <class Look, class... Status>
using StyleFn = std::function<Look(const Theme&, Status...)>;

// Adapts what a caller gives (a function of theme and status, of the status alone, of nothing,
// or a fixed look) into a StyleFn.
template <class Look, class... Status, class F>
StyleFn<Look, Status...> make_style(F f) {
  if constexpr (std::is_convertible_v<F, Look>) {
    return [look = Look(f)](const Theme&, Status...) { return look; };
  } else if constexpr (std::is_invocable_r_v<Look, F&, const Theme&, Status...>) {
    return StyleFn<Look, Status...>(std::move(f));
  } else if constexpr (sizeof...(Status) > 0 && std::is_invocable_r_v<Look, F&, Status...>) {
    return [f = std::move(f)](const Theme&, Status... s) { return f(s...); };
  } else {
    static_assert(std::is_invocable_r_v<Look, F&>, "a style is a look or a function returning one");
    return [f = std::move(f)](const Theme&, Status...) { return f(); };
  }
}

namespace default_style {
ContainerStyle container(const Theme& theme);
ButtonStyle button(const Theme& theme, ButtonStatus status);
CheckboxStyle checkbox(const Theme& theme, CheckboxStatus status);
RadioStyle radio(const Theme& theme, RadioStatus status);
TextInputStyle text_input(const Theme& theme, TextInputStatus status);
PickListStyle pick_list(const Theme& theme, PickListStatus status);
MenuStyle menu(const Theme& theme);
ScrollableStyle scrollable(const Theme& theme, ScrollableStatus status);
ProgressBarStyle progress_bar(const Theme& theme);
RuleStyle rule(const Theme& theme);
}  // namespace default_style

}  // namespace toolkit
