#include "widgets/embedded_svg.hpp"

#include <map>
#include <mutex>
#include <string>

#include "app/base/embedded_assets.hpp"

namespace vintrelsheaf {

const toolkit::SvgHandle& embedded_svg(std::string_view name) {
  // Handles are never removed, so references into the map stay valid.
  static std::mutex mutex;
  static std::map<std::string, toolkit::SvgHandle, std::less<>> handles;
  std::lock_guard lock(mutex);
  auto it = handles.find(name);
  if (it == handles.end())
    it = handles.emplace(std::string(name), toolkit::SvgHandle::from_memory(embedded_asset(name))).first;
  return it->second;
}

}  // namespace vintrelsheaf
