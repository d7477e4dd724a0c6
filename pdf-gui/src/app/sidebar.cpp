/*
 * Builds the sidebar from a flat list of items. For the current page it makes the list, measures
 * one width for the entries, splits the list at its spacer and computes both groups' heights, all
 * before layout. The responsive body then receives the real height and compares it with those
 * figures to choose the pinned or the scrolling form. The measuring functions and the element
 * builders must therefore agree on paddings, gaps and which items vanish when collapsed. A press
 * leaves as the message stored in its entry.
 */
#include "app/sidebar.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "app/base/styles.hpp"
#include "main/translation/translations.hpp"
#include "widgets/embedded_svg.hpp"
#include "widgets/list_view/view.hpp"

namespace vintrelsheaf {

namespace {
using namespace toolkit;
namespace item = sidebar_item;

constexpr float heading_padding_y = 4;
constexpr float heading_padding_x = 8;
constexpr float tooltip_gap = 6;
constexpr float tooltip_text_size = 12;
constexpr float card_padding = 8;
constexpr float top_bar_bottom = 4;
constexpr float top_bar_side = 8;
constexpr float toggle_padding_y = 2;
constexpr float toggle_padding_x = 8;
// The word that sets the least expanded width, in every language.
constexpr std::string_view width_floor_label = "Merge";

// Upper case for the heading. The headings are the program's own texts, in English and Spanish, so
// ASCII and the Latin-1 letters (with ß becoming SS and ÿ becoming Ÿ) cover them.
std::string upper_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 'a' + 'A');
    } else if (c == 0xC3 && i + 1 < text.size()) {
      // In UTF-8 the lead byte 0xC3 covers U+00C0 to U+00FF, so the second byte alone picks the
      // letter. A 0xC3 that ends the text has no second byte; it misses this branch and is copied
      // as it is.
      const auto next = static_cast<unsigned char>(text[i + 1]);
      ++i;
      if (next == 0x9F) {
        out += "SS";
      } else if (next == 0xBF) {
        // The capital of ÿ is U+0178, outside the range of lead byte 0xC3, so both bytes change.
        out += "\xC5\xB8";
      } else if (next >= 0xA0 && next <= 0xBE && next != 0xB7) {
        // Small letters lie 0x20 above their capitals: é is C3 A9 and becomes C3 89, which is É.
        // The excluded 0xB7 is the division sign, which has no capital and is copied below.
        out += static_cast<char>(0xC3);
        out += static_cast<char>(next - 0x20);
      } else {
        out += static_cast<char>(0xC3);
        out += static_cast<char>(next);
      }
    } else {
      // Other UTF-8 sequences pass through byte by byte. Their continuation bytes lie between 0x80
      // and 0xBF, so none is taken for an ASCII letter or for 0xC3.
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The label is translated here and stored as text, so a list of items keeps the language it was
// made in; sidebar_view makes a new list on each call.
item::Entry entry(SidebarMessage message, const char* key, const char* icon, bool selected) {
  return item::Entry{std::move(message), tr(key), embedded_svg(icon), selected};
}

// Must match the heading built in nav_item_element, which uses the same vertical padding and sets
// no line height of its own. A difference would shift the height at which the page group is
// pinned.
float heading_height(float text_size) { return LineHeight{}.to_pixels(text_size) + 2 * heading_padding_y; }

Element<SidebarMessage> entry_element(const item::Entry& e, bool collapsed, const SidebarMetrics& metrics, float w) {
  const Color tint = e.selected ? metrics.selected_text_color : metrics.text_color;
  const bool selected = e.selected;
  // The callback stays with the returned button after this call ends, so it captures copies and
  // not references.
  auto look = [metrics, selected](ButtonStatus status) { return sidebar_entry_style(metrics, selected, status); };
  auto icon = svg(e.icon).width(metrics.icon_size).height(metrics.icon_size).color(tint);
  if (!collapsed) {
    return button<SidebarMessage>(row<SidebarMessage>(std::move(icon),
                                                      text(e.label).size(metrics.label_text_size).color(tint),
                                                      horizontal_space())
                                      .spacing(metrics.icon_label_gap)
                                      .align_y(Alignment::Center)
                                      .width(Fill))
        .width(w)
        .padding(Padding(metrics.entry_vertical_padding, metrics.entry_horizontal_padding))
        .style(look)
        .on_press(e.message);
  }
  // The same sum as the collapsed width in sidebar_width_w and the entry height in
  // sidebar_items_height. A padding of 12 and an icon of 20, for example, give a square of 2 * 12
  // + 20 = 44.
  const float side = 2 * metrics.entry_vertical_padding + metrics.icon_size;
  auto face = container<SidebarMessage>(button<SidebarMessage>(std::move(icon))
                                            .padding(metrics.entry_vertical_padding)
                                            .style(look)
                                            .on_press(e.message))
                  .width(side)
                  .height(side)
                  .center();
  // The collapsed form shows no label, so the tooltip is where the entry's name can still be read.
  auto tip = container<SidebarMessage>(text(e.label).size(tooltip_text_size).color(current_palette().body_text))
                 .padding(card_padding)
                 .style(card_style);
  return tooltip<SidebarMessage>(std::move(face), std::move(tip), tip::Position::Right).gap(tooltip_gap);
}

// A column of `elements` with the item spacing and side padding, `w + 16` wide, children centred,
// in a box `w + 20` wide with the right inset.
Element<SidebarMessage> sidebar_stack(std::vector<Element<SidebarMessage>> elements, const SidebarMetrics& m, float w,
                                      Length height) {
  // The column's width includes its own side padding, so both sides are added to leave w for the
  // children.
  const float stack_width = w + 2 * m.stack_side_padding;
  return container<SidebarMessage>(column<SidebarMessage>(std::move(elements))
                                       .spacing(m.item_spacing)
                                       .padding(Padding(0, m.stack_side_padding))
                                       .width(stack_width)
                                       .height(height)
                                       .align_x(Alignment::Center))
      .width(stack_width + m.stack_right_inset)
      .height(height)
      .padding(Padding(0, m.stack_right_inset, 0, 0));
}

// The body for the height it gets: the page group pinned at the bottom, or one scrolling list.
struct ResponsiveBody {
  // Shared and read-only, so copies of this callable refer to one item list and do not duplicate
  // its labels and icons.
  std::shared_ptr<const SidebarGroups> groups;
  SidebarMetrics metrics;
  float w;
  float tools_height;
  float pages_height;
  bool collapsed;

  // Both groups are built from the item list on each call, because the elements are moved into the
  // stack and cannot be used twice. The choice of form depends on the height passed in, so a call
  // with a new height can change it.
  Element<SidebarMessage> operator()(Size available) const {
    std::vector<Element<SidebarMessage>> elements = nav_elements(groups->tools, collapsed, metrics, w);
    std::vector<Element<SidebarMessage>> pages = nav_elements(groups->pages, collapsed, metrics, w);
    if (sidebar_pinned(available.height, tools_height, pages_height, metrics.item_spacing)) {
      // The filler takes the height left over and so pushes the page group down. It needs the
      // stack below to have the height Fill; a shrinking stack would leave it nothing to take.
      elements.emplace_back(vertical_space());
      for (auto& e : pages) elements.push_back(std::move(e));
      return sidebar_stack(std::move(elements), metrics, w, Fill);
    }
    for (auto& e : pages) elements.push_back(std::move(e));
    // Here the stack keeps its natural height and the scrollable fills the space, so the part that
    // does not fit can be scrolled to. The width repeats the sum made in sidebar_stack, so both
    // forms are equally wide.
    return scrollable<SidebarMessage>(sidebar_stack(std::move(elements), metrics, w, Shrink))
        .width(w + 2 * metrics.stack_side_padding + metrics.stack_right_inset)
        .height(Fill);
  }
};

Element<SidebarMessage> top_bar(bool collapsed, const SidebarMetrics& metrics, float sidebar_width) {
  // The chevron points the way the edge will move: right to expand, left to collapse.
  auto chevron = svg(embedded_svg(collapsed ? "chevron_right.svg" : "chevron_left.svg"))
                     .width(metrics.chevron_size)
                     .height(metrics.chevron_size)
                     .color(metrics.text_color);
  auto toggle = button<SidebarMessage>(std::move(chevron))
                    .padding(Padding(toggle_padding_y, toggle_padding_x))
                    .style(sidebar_toggle_style)
                    .on_press(SidebarMessage{message::ToggleSidebar{}});
  // The leading space takes the free width and pushes the toggle to the right edge.
  return container<SidebarMessage>(
             row<SidebarMessage>(horizontal_space(), std::move(toggle)).align_y(Alignment::Center).width(Fill))
      .width(sidebar_width)
      .padding(Padding(0, top_bar_side, top_bar_bottom, top_bar_side));
}
}  // namespace

std::vector<SidebarItem> sidebar_items(Tab current) {
  const auto tool = [&](Tab tab, const char* key, const char* icon) {
    return SidebarItem(entry(SidebarMessage{message::TabSelected{tab}}, key, icon, current == tab));
  };
  const ThemePalette& palette = current_palette();
  // The order is the order on screen, and an item's place before or after the spacer decides its
  // group. Exit has no page of its own, so it is never shown as selected.
  return {
      item::Heading{tr("sidebar.tools"), palette.muted_text, 11},
      tool(Tab::Extract, "sidebar.extract", "sidebar_extract.svg"),
      tool(Tab::Split, "sidebar.split", "sidebar_split.svg"),
      tool(Tab::Mix, "sidebar.mix", "sidebar_mix.svg"),
      tool(Tab::Rotate, "sidebar.rotate", "sidebar_rotate.svg"),
      tool(Tab::Merge, "sidebar.merge", "sidebar_merge.svg"),
      tool(Tab::Insert, "sidebar.insert", "sidebar_insert.svg"),
      tool(Tab::Optimize, "sidebar.optimize", "sidebar_optimize.svg"),
      item::Spacer{},
      entry(SidebarMessage{message::ShowAbout{}}, "sidebar.about", "sidebar_about.svg", current == Tab::About),
      entry(SidebarMessage{message::ShowSettings{}}, "sidebar.settings", "sidebar_settings.svg",
            current == Tab::Settings),
      item::Separator{palette.muted_surface, 2},
      entry(SidebarMessage{message::ExitRequested{}}, "sidebar.exit", "sidebar_exit.svg", false),
  };
}

// With a label estimated at 50, an icon of 20, a gap of 8 and side paddings of 12, the result is
// 50 + 20 + 8 + 24 + 2 = 104. The parts must follow the row built in entry_element.
float sidebar_entry_width(const SidebarMetrics& metrics, const std::string& label) {
  return estimate_text_width(label, metrics.label_text_size) + metrics.icon_size + metrics.icon_label_gap +
         2 * metrics.entry_horizontal_padding + 2;
}

float sidebar_width_w(const std::vector<SidebarItem>& items, bool collapsed, const SidebarMetrics& metrics) {
  if (collapsed) return 2 * metrics.entry_vertical_padding + metrics.icon_size;
  // Starting from the floor gives a usable width even for an empty list or very short labels.
  float w = sidebar_entry_width(metrics, std::string(width_floor_label));
  for (const SidebarItem& i : items) {
    // Separators and the spacer match neither test, so they never widen the sidebar; a separator
    // is drawn at the width found here.
    if (const auto* e = std::get_if<item::Entry>(&i)) w = std::max(w, sidebar_entry_width(metrics, e->label));
    if (const auto* h = std::get_if<item::Heading>(&i))
      w = std::max(w, estimate_text_width(h->label, h->text_size) + 2 * heading_padding_x);
  }
  return w;
}

float sidebar_items_height(const std::vector<SidebarItem>& items, bool collapsed, float vertical_padding,
                           float icon_size) {
  float height = 0;
  std::size_t count = 0;
  for (const SidebarItem& i : items) {
    if (std::holds_alternative<item::Entry>(i)) {
      height += 2 * vertical_padding + icon_size;
    } else if (const auto* h = std::get_if<item::Heading>(&i)) {
      // A collapsed heading gets no element, so it adds neither its height nor a gap.
      if (collapsed) continue;
      height += heading_height(h->text_size);
    } else if (const auto* s = std::get_if<item::Separator>(&i)) {
      height += s->thickness;
    } else {
      // The spacer skips the count as well, since it produces no element in the stack.
      continue;
    }
    ++count;
  }
  // A run of n items has n - 1 gaps: three entries of 44 take 3 * 44 + 2 * 4 = 140. The test also
  // keeps the unsigned count - 1 from wrapping round when nothing was counted.
  if (count >= 2) height += 4 * static_cast<float>(count - 1);
  return height;
}

SidebarGroups split_sidebar_groups(std::vector<SidebarItem> items) {
  SidebarGroups groups;
  bool after_spacer = false;
  // Items are moved out in order, so each group keeps the list's order. Without a spacer
  // everything lands in tools and pages stays empty.
  for (SidebarItem& i : items) {
    if (std::holds_alternative<item::Spacer>(i)) {
      after_spacer = true;
      continue;
    }
    (after_spacer ? groups.pages : groups.tools).push_back(std::move(i));
  }
  return groups;
}

// The comparison is strict: tools of 350, pages of 142 and a spacing of 4 make 500, so a body
// exactly 500 high scrolls and a higher one is pinned.
bool sidebar_pinned(float height, float tools_height, float pages_height, float spacing) {
  // The filler between the groups stands between two gaps of the stack's spacing.
  return height > tools_height + pages_height + 2 * spacing;
}

std::optional<Element<SidebarMessage>> nav_item_element(const SidebarItem& i, bool collapsed,
                                                        const SidebarMetrics& metrics, float w) {
  if (const auto* e = std::get_if<item::Entry>(&i)) return entry_element(*e, collapsed, metrics, w);
  if (const auto* h = std::get_if<item::Heading>(&i)) {
    if (collapsed) return std::nullopt;
    // The stack centres its children, so the heading fills the width to bring its text to the
    // left. Capitals are applied only to the drawn text; the item keeps its label as translated.
    return Element<SidebarMessage>(
        container<SidebarMessage>(text(upper_case(h->label)).size(h->text_size).color(h->colour))
            .width(Fill)
            .align_x(Alignment::Start)
            .padding(Padding(heading_padding_y, heading_padding_x)));
  }
  if (const auto* s = std::get_if<item::Separator>(&i)) {
    const Color colour = s->colour;
    // The container holds the rule to the entries' width.
    return Element<SidebarMessage>(
        container<SidebarMessage>(horizontal_rule(s->thickness).style(RuleStyle{colour})).width(w));
  }
  return std::nullopt;
}

// Items without an element are left out altogether, not replaced by an empty one, because an empty
// child would still receive the stack's spacing and break the sum in sidebar_items_height.
std::vector<Element<SidebarMessage>> nav_elements(const std::vector<SidebarItem>& items, bool collapsed,
                                                  const SidebarMetrics& metrics, float w) {
  std::vector<Element<SidebarMessage>> out;
  for (const SidebarItem& i : items)
    if (auto e = nav_item_element(i, collapsed, metrics, w)) out.push_back(std::move(*e));
  return out;
}

Element<SidebarMessage> sidebar_view(Tab current, bool collapsed) {
  const SidebarMetrics metrics = sidebar_metrics();
  std::vector<SidebarItem> items = sidebar_items(current);
  // Must run before the list is moved into the groups below. It covers both groups at once, so
  // tools and pages share one width.
  const float w = sidebar_width_w(items, collapsed, metrics);
  const float sidebar_width = w + 2 * metrics.stack_side_padding + metrics.stack_right_inset;
  auto groups = std::make_shared<const SidebarGroups>(split_sidebar_groups(std::move(items)));
  // Heights are taken per group, without the gaps around the filler; sidebar_pinned adds those
  // two.
  const float tools_height =
      sidebar_items_height(groups->tools, collapsed, metrics.entry_vertical_padding, metrics.icon_size);
  const float pages_height =
      sidebar_items_height(groups->pages, collapsed, metrics.entry_vertical_padding, metrics.icon_size);
  // The body fills what the top bar and the two vertical spaces leave, so the height it compares
  // already excludes them.
  auto body = Responsive<SidebarMessage>(ResponsiveBody{groups, metrics, w, tools_height, pages_height, collapsed})
                  .width(sidebar_width)
                  .height(Fill);
  // Copied out so that the style callback holds just the colour, by value, after the local metrics
  // are gone.
  const Color background = metrics.background;
  return container<SidebarMessage>(column<SidebarMessage>(Space(Shrink, metrics.content_vertical_space),
                                                          top_bar(collapsed, metrics, sidebar_width), std::move(body),
                                                          Space(Shrink, metrics.content_vertical_space))
                                       .width(sidebar_width)
                                       .height(Fill))
      .width(sidebar_width)
      .height(Fill)
      .style([background] { return ContainerStyle{.background = background}; });
}

}  // namespace vintrelsheaf
