#include "toolkit/widgets/scrollable.hpp"

#include <algorithm>

namespace toolkit::scroll {

namespace {
bool vertical(Direction d) { return d != Direction::Horizontal; }
bool horizontal(Direction d) { return d != Direction::Vertical; }
float bar_room(const Scrollbar& s) { return s.width + 2 * s.margin; }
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
        const float track_h = bounds.height - (needs_h && !h.spacing ? h_room : 0.f) - (needs_h && h.spacing ? extra.height : 0.f);
        Rectangle rail{bounds.right() - v_room + v.margin, bounds.y, v.width, std::max(track_h, 0.f)};
        const float ratio = f.viewport.height / content.height;
        const float scroller_h = std::max(rail.height * ratio, std::min(rail.height, 8.f));
        const float max_y = f.max_offset().y;
        const float y = rail.y + (max_y > 0 ? (rail.height - scroller_h) * offset.y / max_y : 0.f);
        const float sw = std::min(v.scroller_width, v.width);
        f.vertical_rail = rail;
        f.vertical_scroller = Rectangle{rail.x + (rail.width - sw) / 2, y, sw, scroller_h};
    }
    if (needs_h) {
        const float track_w = bounds.width - (needs_v && !v.spacing ? v_room : 0.f) - (needs_v && v.spacing ? extra.width : 0.f);
        Rectangle rail{bounds.x, bounds.bottom() - h_room + h.margin, std::max(track_w, 0.f), h.width};
        const float ratio = f.viewport.width / content.width;
        const float scroller_w = std::max(rail.width * ratio, std::min(rail.width, 8.f));
        const float max_x = f.max_offset().x;
        const float x = rail.x + (max_x > 0 ? (rail.width - scroller_w) * offset.x / max_x : 0.f);
        const float sh = std::min(h.scroller_width, h.width);
        f.horizontal_rail = rail;
        f.horizontal_scroller = Rectangle{x, rail.y + (rail.height - sh) / 2, scroller_w, sh};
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
}  // namespace

bool handle_event(State& state, Direction direction, const Frame& f, const Event& event, Cursor cursor,
                  bool captured, bool& capture) {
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
        // A vertical wheel scrolls sideways where only that is possible, or while shift is held.
        if ((direction == Direction::Horizontal || state.shift) && dx == 0) std::swap(dx, dy);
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
            const float y = at.position()->y;
            const Rectangle& s = *f.vertical_scroller;
            if (y < s.y || y >= s.bottom()) {
                // Pressing the rail outside the scroller centres the scroller on the cursor.
                state.offset.y = dragged_offset(y, f.vertical_rail->y, f.vertical_rail->height, s.height, s.height / 2,
                                                f.max_offset().y);
                state.y_grab = s.height / 2;
            } else {
                state.y_grab = y - s.y;
            }
            capture = true;
            return true;
        }
        if (f.horizontal_rail && at.is_over(*f.horizontal_rail)) {
            const float x = at.position()->x;
            const Rectangle& s = *f.horizontal_scroller;
            if (x < s.x || x >= s.right()) {
                state.offset.x = dragged_offset(x, f.horizontal_rail->x, f.horizontal_rail->width, s.width,
                                                s.width / 2, f.max_offset().x);
                state.x_grab = s.width / 2;
            } else {
                state.x_grab = x - s.x;
            }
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
