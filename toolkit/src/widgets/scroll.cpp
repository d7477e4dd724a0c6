#include "toolkit/widgets/scrollable.hpp"

#include <algorithm>

namespace toolkit::scroll {

namespace {
bool vertical(Direction d) { return d != Direction::Horizontal; }
bool horizontal(Direction d) { return d != Direction::Vertical; }
float bar_room(const Scrollbar& s) { return s.width + 2 * s.margin; }

// A stretch along one axis.
struct Span {
  float start;
  float length;
};

// The scroller along its rail: the visible share of the rail (at least 8 pixels, or the whole
// rail where it is shorter), as far along it as the offset is along its range.
Span scroller_along(float rail_start, float rail_length, float visible, float content, float offset,
                    float max_offset) {
  const float ratio = visible / content;
  const float length = std::max(rail_length * ratio, std::min(rail_length, 8.f));
  return {rail_start + (max_offset > 0 ? (rail_length - length) * offset / max_offset : 0.f), length};
}

// The scroller across its rail: centred, no wider than the rail.
Span scroller_across(float rail_start, const Scrollbar& bar) {
  const float width = std::min(bar.scroller_width, bar.width);
  return {rail_start + (bar.width - width) / 2, width};
}
}  // namespace

Size reserved(Direction direction, const Scrollbar& v, const Scrollbar& h) {
  Size extra{0, 0};
  if (vertical(direction) && v.spacing) extra.width = bar_room(v) + *v.spacing;
  if (horizontal(direction) && h.spacing) extra.height = bar_room(h) + *h.spacing;
  return extra;
}

Limits content_limits(Direction direction, const Scrollbar& v, const Scrollbar& h, const Limits& limits) {
  const Size extra = reserved(direction, v, h);
  const Size max = limits.max();
  return Limits({0, 0}, {horizontal(direction) ? INFINITE : std::max(max.width - extra.width, 0.f),
                         vertical(direction) ? INFINITE : std::max(max.height - extra.height, 0.f)});
}

Vector Frame::max_offset() const {
  return {std::max(content.width - viewport.width, 0.f), std::max(content.height - viewport.height, 0.f)};
}

Vector Frame::clamp(Vector offset) const {
  const Vector m = max_offset();
  return {std::clamp(offset.x, 0.f, m.x), std::clamp(offset.y, 0.f, m.y)};
}

Frame frame(Direction direction, const Scrollbar& v, const Scrollbar& h, const Rectangle& bounds, Size content,
            Vector raw_offset) {
  Frame f;
  f.bounds = bounds;
  f.content = content;
  const Size extra = reserved(direction, v, h);
  f.viewport = {bounds.x, bounds.y, std::max(bounds.width - extra.width, 0.f),
                std::max(bounds.height - extra.height, 0.f)};
  const bool needs_v = vertical(direction) && content.height > f.viewport.height + 0.5f;
  const bool needs_h = horizontal(direction) && content.width > f.viewport.width + 0.5f;
  const float v_room = needs_v ? bar_room(v) : 0.f;
  const float h_room = needs_h ? bar_room(h) : 0.f;
  const Vector offset = f.clamp(raw_offset);

  if (needs_v) {
    const float track_h =
        bounds.height - (needs_h && !h.spacing ? h_room : 0.f) - (needs_h && h.spacing ? extra.height : 0.f);
    const Rectangle rail{bounds.right() - v_room + v.margin, bounds.y, v.width, std::max(track_h, 0.f)};
    const Span along =
        scroller_along(rail.y, rail.height, f.viewport.height, content.height, offset.y, f.max_offset().y);
    const Span across = scroller_across(rail.x, v);
    f.vertical_rail = rail;
    f.vertical_scroller = Rectangle{across.start, along.start, across.length, along.length};
  }
  if (needs_h) {
    const float track_w =
        bounds.width - (needs_v && !v.spacing ? v_room : 0.f) - (needs_v && v.spacing ? extra.width : 0.f);
    const Rectangle rail{bounds.x, bounds.bottom() - h_room + h.margin, std::max(track_w, 0.f), h.width};
    const Span along =
        scroller_along(rail.x, rail.width, f.viewport.width, content.width, offset.x, f.max_offset().x);
    const Span across = scroller_across(rail.y, h);
    f.horizontal_rail = rail;
    f.horizontal_scroller = Rectangle{along.start, across.start, along.length, across.length};
  }
  return f;
}

namespace {
// The offset along one axis that puts the scroller's grab point under the cursor.
float dragged_offset(float cursor, float rail_start, float rail_length, float scroller_length, float grab,
                     float max_offset) {
  const float travel = rail_length - scroller_length;
  if (travel <= 0) return 0;
  return std::clamp((cursor - rail_start - grab) / travel, 0.f, 1.f) * max_offset;
}

// A press at `at` along a rail whose scroller spans `scroller`: grabs the scroller where it is
// pressed; pressing the rail outside it first centres the scroller on the cursor (in `offset`).
// Returns how far into the scroller it is grabbed.
float press_rail(float at, float rail_start, float rail_length, Span scroller, float max_offset, float& offset) {
  if (at < scroller.start || at >= scroller.start + scroller.length) {
    offset = dragged_offset(at, rail_start, rail_length, scroller.length, scroller.length / 2, max_offset);
    return scroller.length / 2;
  }
  return at - scroller.start;
}
}  // namespace

bool handle_event(State& state, Direction direction, const Frame& f, const Event& event, Cursor cursor, bool captured,
                  bool& capture) {
  if (auto* k = event_as<keyboard::ModifiersChanged>(event)) {
    state.shift = k->modifiers.shift;
    return false;
  }
  const Vector before = state.offset;
  state.offset = f.clamp(state.offset);

  if (auto* w = event_as<mouse::WheelScrolled>(event)) {
    if (captured || !cursor.is_over(f.bounds)) return false;
    const float unit = w->delta.unit == mouse::ScrollDelta::Unit::Lines ? LINE_HEIGHT : 1.f;
    float dx = -w->delta.x * unit;
    float dy = -w->delta.y * unit;
    // A vertical wheel scrolls sideways only while shift is held, as in a browser: a plain
    // wheel over a sideways-only area (a wide table in a page) scrolls what encloses it.
    if (state.shift && dx == 0) std::swap(dx, dy);
    if (direction == Direction::Horizontal) dy = 0;
    const Vector next = f.clamp({state.offset.x + dx, state.offset.y + dy});
    if (next == state.offset) return before != state.offset;
    state.offset = next;
    capture = true;
    return true;
  }
  if (is_press(event)) {
    if (captured) return false;
    const Cursor at = event_cursor(event, cursor);
    if (f.vertical_rail && at.is_over(*f.vertical_rail)) {
      const Rectangle& s = *f.vertical_scroller;
      state.y_grab = press_rail(at.position()->y, f.vertical_rail->y, f.vertical_rail->height, {s.y, s.height},
                                f.max_offset().y, state.offset.y);
      capture = true;
      return true;
    }
    if (f.horizontal_rail && at.is_over(*f.horizontal_rail)) {
      const Rectangle& s = *f.horizontal_scroller;
      state.x_grab = press_rail(at.position()->x, f.horizontal_rail->x, f.horizontal_rail->width, {s.x, s.width},
                                f.max_offset().x, state.offset.x);
      capture = true;
      return true;
    }
    return before != state.offset;
  }
  if (is_release(event)) {
    if (state.y_grab || state.x_grab) {
      state.y_grab.reset();
      state.x_grab.reset();
      capture = true;
      return true;
    }
    return before != state.offset;
  }
  if (event_as<mouse::CursorMoved>(event) && cursor.position()) {
    // The cursor, not the event's position: nested content sees it translated.
    const Point position = *cursor.position();
    if (state.y_grab && f.vertical_rail) {
      state.offset.y = dragged_offset(position.y, f.vertical_rail->y, f.vertical_rail->height,
                                      f.vertical_scroller->height, *state.y_grab, f.max_offset().y);
      capture = true;
      return true;
    }
    if (state.x_grab && f.horizontal_rail) {
      state.offset.x = dragged_offset(position.x, f.horizontal_rail->x, f.horizontal_rail->width,
                                      f.horizontal_scroller->width, *state.x_grab, f.max_offset().x);
      capture = true;
      return true;
    }
  }
  return before != state.offset;
}

}  // namespace toolkit::scroll
