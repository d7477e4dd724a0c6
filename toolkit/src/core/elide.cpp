#include "toolkit/text.hpp"
#include "toolkit/widgets/text_editing.hpp"

#include <string>

namespace toolkit {

std::string elide(const Metrics& metrics, Paragraph line, float width) {
  line.wrapping = Wrapping::None;
  line.bounds = {INFINITE, INFINITE};
  const std::string whole(line.content);
  if (metrics.measure(line).width <= width) return whole;
  Paragraph mark = line;
  mark.content = ELLIPSIS;
  const float room = width - metrics.measure(mark).width;
  // The caret nearest the room may stand past it: step back to a character that ends inside.
  std::size_t end = room > 0 ? metrics.caret_index(line, room) : 0;
  while (end > 0 && metrics.caret_x(line, end) > room) end = editing::previous_boundary(whole, end);
  // The ellipsis follows the last letter kept, not a space after it.
  while (end > 0 && whole[end - 1] == ' ') --end;
  return whole.substr(0, end) + std::string(ELLIPSIS);
}

}  // namespace toolkit
