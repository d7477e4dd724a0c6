/*
 * Instantiates the members of the Merge page's message wrapper in this source.
 */
#include "app/tool_message_members.hpp"

namespace vintrelsheaf::message {

template struct Tool<Tab::Merge>;

}  // namespace vintrelsheaf::message
