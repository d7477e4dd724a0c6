#pragma once
// The message the Settings page shows beside the prefix field while the text it holds would not
// read back from the settings file as typed, and so is not saved.

#include <optional>
#include <string>
#include <string_view>

namespace vintrelsheaf {

// The translated reason `prefix` is not saved; nothing when it is saved as it stands.
std::optional<std::string> prefix_refusal_message(std::string_view prefix);

}  // namespace vintrelsheaf
