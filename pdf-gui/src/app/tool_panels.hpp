#pragma once
// Where each tool page plugs into the shell: one binding per tool. A binding is a struct of
// static members that names the page's state and message types and the functions the shell calls:
//
//   using State = ...;      the page state, owned by value by App; it has a public field
//                           `RunState run` (widgets/run_state.hpp) that the exit path and the
//                           subscription read and that cancel_if_running writes
//   using Message = ...;    the page's message type
//   State defaults()                                   the default state (merge_columns() ...)
//   void apply_output_defaults(State&, const OutputSettings&)
//                           the output defaults copied in at start: compression, PDF version and
//                           overwrite (Merge, Mix, Insert); apply_output_settings (Split, Rotate,
//                           Extract); the output-directory mode and overwrite (Optimize)
//   toolkit::Task<Message> update(State&, Message)     the page's update
//   toolkit::Element<Message> view(const State&)       the whole page, drawing its background
//   bool row_selected(const State&)   the file table has a selected row (false without a table)
//   bool prompt_open(const State&)    the page's password prompt is open
//   std::optional<Message> file_hovered(bool)                      FileHovered
//   std::optional<Message> file_dropped(std::filesystem::path)     FileDropped, one per path
//   std::optional<Message> add_files()       Ctrl+O: AddFiles, BrowseInput (Split), BrowseBase
//                                            (Insert)
//   std::optional<Message> run_message()     Ctrl+R while not running: Run
//   std::optional<Message> cancel_message()  Ctrl+R while running: Cancel
//   std::optional<Message> close_password_prompt()   Escape: ClosePasswordPrompt
//   std::optional<Message> remove_selected() Delete: Table(RemoveSelected); nothing on Split and
//                                            Insert
//
// A page not built yet is bound to PlaceholderTool; a page's own folder defines its binding
// (panels/merge/merge_tool.hpp: struct MergeTool) and the line below names it instead.

#include <concepts>
#include <filesystem>
#include <optional>
#include <utility>

#include "app/placeholder_panel.hpp"
#include "app/types.hpp"
#include "panels/extract/extract_tool.hpp"
#include "panels/insert/insert_tool.hpp"
#include "panels/merge/merge_tool.hpp"
#include "panels/mix/mix_tool.hpp"
#include "panels/optimize/optimize_tool.hpp"
#include "panels/rotate/rotate_tool.hpp"
#include "panels/split/split_tool.hpp"
#include "toolkit/task.hpp"
#include "toolkit/toolkit.hpp"
#include "widgets/run_state.hpp"

namespace vintrelsheaf {

template <Tab tool>
struct ToolPanel;

template <>
struct ToolPanel<Tab::Merge> : MergeTool {};
template <>
struct ToolPanel<Tab::Split> : SplitTool {};
template <>
struct ToolPanel<Tab::Mix> : MixTool {};
template <>
struct ToolPanel<Tab::Rotate> : RotateTool {};
template <>
struct ToolPanel<Tab::Extract> : ExtractTool {};
template <>
struct ToolPanel<Tab::Insert> : InsertTool {};
template <>
struct ToolPanel<Tab::Optimize> : OptimizeTool {};

// What the shell needs of a binding, checked where the shell uses it.
template <class B>
concept ToolBinding = requires(typename B::State& state, const typename B::State& shown, typename B::Message message,
                               const OutputSettings& output) {
  { B::defaults() } -> std::same_as<typename B::State>;
  B::apply_output_defaults(state, output);
  { B::update(state, std::move(message)) } -> std::same_as<toolkit::Task<typename B::Message>>;
  { B::view(shown) } -> std::same_as<toolkit::Element<typename B::Message>>;
  { state.run } -> std::convertible_to<RunState&>;
  { B::row_selected(shown) } -> std::same_as<bool>;
  { B::prompt_open(shown) } -> std::same_as<bool>;
  { B::file_hovered(true) } -> std::same_as<std::optional<typename B::Message>>;
  { B::file_dropped(std::filesystem::path()) } -> std::same_as<std::optional<typename B::Message>>;
  { B::add_files() } -> std::same_as<std::optional<typename B::Message>>;
  { B::run_message() } -> std::same_as<std::optional<typename B::Message>>;
  { B::cancel_message() } -> std::same_as<std::optional<typename B::Message>>;
  { B::close_password_prompt() } -> std::same_as<std::optional<typename B::Message>>;
  { B::remove_selected() } -> std::same_as<std::optional<typename B::Message>>;
};

static_assert(ToolBinding<ToolPanel<Tab::Merge>>);
static_assert(ToolBinding<ToolPanel<Tab::Split>>);
static_assert(ToolBinding<ToolPanel<Tab::Mix>>);
static_assert(ToolBinding<ToolPanel<Tab::Rotate>>);
static_assert(ToolBinding<ToolPanel<Tab::Extract>>);
static_assert(ToolBinding<ToolPanel<Tab::Insert>>);
static_assert(ToolBinding<ToolPanel<Tab::Optimize>>);

template <Tab tool>
using PanelState = typename ToolPanel<tool>::State;
template <Tab tool>
using PanelMessage = typename ToolPanel<tool>::Message;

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
