#pragma once
// Where each tool page plugs into the shell: one binding per tool. A binding is a struct of
// static members that names the page's state and message types and the functions the shell calls:
//
//   using State = ...;      the page state, owned by value by App; it has a public field
//                           `RunState run` (widgets/run_state.hpp) that the exit path and the
//                           subscription read and that cancel_if_running writes
//   using Message = ...;    the page's message type
//                           and a field `OutputSettings output_defaults`, the shell's output
//                           defaults that the page's reset copies in
//   State defaults()                                   the default state (merge_columns() ...)
//   void apply_output_defaults(State&, const OutputSettings&)
//                           the output defaults copied in at start (panels/page_reset.hpp)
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
// The file-table pages are bound through the group's binding (panels/file_table_panel/tool.hpp),
// Split and Insert through the single input's (panels/single_input/tool.hpp).

#include <concepts>
#include <filesystem>
#include <optional>
#include <type_traits>
#include <utility>

#include "app/base/types.hpp"
#include "app/tool_types.hpp"
#include "panels/extract/update.hpp"
#include "panels/extract/view.hpp"
#include "panels/file_table_panel/tool.hpp"
#include "panels/insert/update.hpp"
#include "panels/insert/view.hpp"
#include "panels/merge/update.hpp"
#include "panels/merge/view.hpp"
#include "panels/mix/update.hpp"
#include "panels/mix/view.hpp"
#include "panels/optimize/update.hpp"
#include "panels/optimize/view.hpp"
#include "panels/rotate/update.hpp"
#include "panels/rotate/view.hpp"
#include "panels/single_input/tool.hpp"
#include "panels/split/update.hpp"
#include "panels/split/view.hpp"
#include "toolkit/task.hpp"
#include "toolkit/toolkit.hpp"
#include "widgets/run_state.hpp"

namespace vintrelsheaf {

template <Tab tool>
struct ToolPanel;

template <>
struct ToolPanel<Tab::Merge> : file_table_panel::FileTableTool<MergeTable, merge_update, merge_view> {};
template <>
struct ToolPanel<Tab::Split> : single_input::SingleInputTool<SplitPage, split_update, split_view> {};
template <>
struct ToolPanel<Tab::Mix> : file_table_panel::FileTableTool<MixTable, mix_update, mix_view> {};
template <>
struct ToolPanel<Tab::Rotate> : file_table_panel::FileTableTool<RotateTable, rotate_update, rotate_view> {};
template <>
struct ToolPanel<Tab::Extract> : file_table_panel::FileTableTool<ExtractTable, extract_update, extract_view> {};
template <>
struct ToolPanel<Tab::Insert> : single_input::SingleInputTool<InsertPage, insert_update, insert_view> {};
template <>
struct ToolPanel<Tab::Optimize> : file_table_panel::FileTableTool<OptimizeTable, optimize_update, optimize_view> {};

// What the shell needs of a binding, checked where the shell uses it.
template <class B>
concept ToolBinding = requires(typename B::State& state, const typename B::State& shown, typename B::Message message,
                               const OutputSettings& output) {
  { B::defaults() } -> std::same_as<typename B::State>;
  B::apply_output_defaults(state, output);
  { B::update(state, std::move(message)) } -> std::same_as<toolkit::Task<typename B::Message>>;
  { B::view(shown) } -> std::same_as<toolkit::Element<typename B::Message>>;
  { state.run } -> std::convertible_to<RunState&>;
  { state.output_defaults } -> std::same_as<OutputSettings&>;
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

// Each binding is of the page's own state and message types.
template <Tab tool>
inline constexpr bool binds_its_types = std::is_same_v<typename ToolPanel<tool>::State, PanelState<tool>>&&
    std::is_same_v<typename ToolPanel<tool>::Message, PanelMessage<tool>>;
static_assert(binds_its_types<Tab::Merge> && binds_its_types<Tab::Split> && binds_its_types<Tab::Mix> &&
              binds_its_types<Tab::Rotate> && binds_its_types<Tab::Extract> && binds_its_types<Tab::Insert> &&
              binds_its_types<Tab::Optimize>);

}  // namespace vintrelsheaf
