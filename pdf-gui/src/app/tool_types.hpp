#pragma once
// The state and message type of each tool page, and the walks over the tools, without the pages'
// update and view: what the window's message and the application state are made of. The shell's
// binding of each page (app/tool_panels.hpp) names the same types.

#include <cstddef>
#include <type_traits>
#include <utility>

#include "app/base/types.hpp"
#include "panels/extract/state.hpp"
#include "panels/insert/state.hpp"
#include "panels/merge/state.hpp"
#include "panels/mix/state.hpp"
#include "panels/optimize/state.hpp"
#include "panels/rotate/state.hpp"
#include "panels/split/state.hpp"

namespace vintrelsheaf {

template <Tab tool>
struct ToolTypes;

template <>
struct ToolTypes<Tab::Merge> {
  using State = MergePanel;
  using Message = MergeMessage;
};
template <>
struct ToolTypes<Tab::Split> {
  using State = SplitPanel;
  using Message = SplitMessage;
};
template <>
struct ToolTypes<Tab::Mix> {
  using State = MixPanel;
  using Message = MixMessage;
};
template <>
struct ToolTypes<Tab::Rotate> {
  using State = RotatePanel;
  using Message = RotateMessage;
};
template <>
struct ToolTypes<Tab::Extract> {
  using State = ExtractPanel;
  using Message = ExtractMessage;
};
template <>
struct ToolTypes<Tab::Insert> {
  using State = InsertPanel;
  using Message = InsertMessage;
};
template <>
struct ToolTypes<Tab::Optimize> {
  using State = OptimizePanel;
  using Message = OptimizeMessage;
};

template <Tab tool>
using PanelState = typename ToolTypes<tool>::State;
template <Tab tool>
using PanelMessage = typename ToolTypes<tool>::Message;

// Calls `f(std::integral_constant<Tab, tool>{})` for each tool in Tab order.
template <class F>
void for_each_tool(F&& f) {
  [&]<std::size_t... i>(std::index_sequence<i...>) { (f(std::integral_constant<Tab, static_cast<Tab>(i)>{}), ...); }
  (std::make_index_sequence<tool_tabs.size()>{});
}

// `f(std::integral_constant<Tab, tool>{})` for the tool that `tab` names; nothing for About and
// Settings, for which `otherwise()` is returned.
template <class R, class F, class Otherwise>
R with_tool(Tab tab, F&& f, Otherwise&& otherwise) {
  switch (tab) {
    case Tab::Merge: return f(std::integral_constant<Tab, Tab::Merge>{});
    case Tab::Split: return f(std::integral_constant<Tab, Tab::Split>{});
    case Tab::Mix: return f(std::integral_constant<Tab, Tab::Mix>{});
    case Tab::Rotate: return f(std::integral_constant<Tab, Tab::Rotate>{});
    case Tab::Extract: return f(std::integral_constant<Tab, Tab::Extract>{});
    case Tab::Insert: return f(std::integral_constant<Tab, Tab::Insert>{});
    case Tab::Optimize: return f(std::integral_constant<Tab, Tab::Optimize>{});
    case Tab::About:
    case Tab::Settings: break;
  }
  return otherwise();
}

// The five tools whose inputs are a file table (Delete removes the selected row).
constexpr bool has_file_table(Tab tab) {
  return tab == Tab::Merge || tab == Tab::Mix || tab == Tab::Rotate || tab == Tab::Extract || tab == Tab::Optimize;
}

}  // namespace vintrelsheaf
