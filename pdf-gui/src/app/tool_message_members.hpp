#pragma once
// The members of message::Tool (app/messages.hpp), instantiated for each tool in a source of its own
// (app/tool_messages/<tool>.cpp): the copies and moves of the tool pages' messages are the dearest
// code of the shell to compile.

#include <utility>

#include "app/messages.hpp"

namespace vintrelsheaf::message {

template <Tab tool>
Tool<tool>::Tool(PanelMessage<tool> message) : message(std::move(message)) {}
template <Tab tool>
Tool<tool>::Tool(const Tool& other) = default;
template <Tab tool>
Tool<tool>::Tool(Tool&& other) noexcept(std::is_nothrow_move_constructible_v<PanelMessage<tool>>) = default;
template <Tab tool>
Tool<tool>& Tool<tool>::operator=(const Tool& other) = default;
template <Tab tool>
Tool<tool>& Tool<tool>::operator=(Tool&& other) noexcept(std::is_nothrow_move_assignable_v<PanelMessage<tool>>) =
    default;
template <Tab tool>
Tool<tool>::~Tool() = default;

}  // namespace vintrelsheaf::message
