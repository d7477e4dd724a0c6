/*
 * Instantiates the members of the Split page's message wrapper in this source.
 */
#include "app/tool_message_members.hpp"

namespace vintrelsheaf::message {

template struct Tool<Tab::Split>;

}  // namespace vintrelsheaf::message
