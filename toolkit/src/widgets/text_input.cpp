/*
 * Lays out, draws and edits a one-line text field. Layout puts the text area in child 0, which
 * drawing reads back. Drawing and hit testing share one scroll offset and convert between offsets
 * in the value and in the text shown, which differ for a secure field. handle_key turns input
 * method, keyboard and clipboard input into calls of the editing functions, and its Outcome tells
 * the caller what came of the event. Text still being composed stays in the state and enters the
 * value on a commit.
 */
#include "toolkit/widgets/text_input.hpp"

#include <algorithm>
#include <cctype>

namespace toolkit::editing {

Paragraph Field::line(std::string_view content) const {
  Paragraph p = single_line(content, size, line_height, font);
  p.align_y = Alignment::Center;
  return p;
}

Node Field::layout(const Metrics& metrics, const Limits& outer) const {
  const Limits limits = outer.width(width).shrink(padding);
  // An empty field takes its natural width from the placeholder.
  const float text_width = metrics.measure(line(value.empty() ? std::string_view(placeholder) : value)).width;
  const Size inner = limits.resolve(width, Shrink, {text_width, line_pixels()});
  Node area(Size{inner.width, line_pixels()});
  area.position = Point{padding.left, padding.top};
  std::vector<Node> children;
  children.push_back(std::move(area));
  return Node(Size{inner.width + padding.horizontal(), line_pixels() + padding.vertical()}, std::move(children));
}

std::string Field::shown() const { return secure ? masked(value) : value; }
// Metrics work on the shown text and the caret on the value, so offsets are converted on the way
// in and out.
std::size_t Field::shown_index(std::size_t index) const { return secure ? masked_index(value, index) : index; }
std::size_t Field::value_index(std::size_t s) const { return secure ? unmasked_index(value, s) : s; }

// Shifts the line just far enough to keep the one-pixel caret inside: a caret_x of 250 in an area
// 200 wide gives 51, which puts the caret at 199. Without focus the text shows from its start.
float Field::scroll(const Metrics& metrics, const State& state, float area_width) const {
  if (!state.focused) return 0;
  Caret caret = state.caret;
  caret.clamp(value);
  const std::string text = shown();
  const float caret_x = metrics.caret_x(line(text), shown_index(caret.position));
  return std::max(caret_x - area_width + 1, 0.f);
}

std::size_t Field::index_at(const Metrics& metrics, const State& state, const Rectangle& area, float x) const {
  const std::string text = shown();
  // Add back the scroll that drawing subtracts; a point left of the text counts as 0.
  const float local = x - area.x + scroll(metrics, state, area.width);
  return value_index(metrics.caret_index(line(text), std::max(local, 0.f)));
}

Rectangle Field::caret_rect(const Metrics& metrics, const State& state, const Rectangle& area) const {
  Caret caret = state.caret;
  caret.clamp(value);
  const std::string text = shown();
  const float x = metrics.caret_x(line(text), shown_index(caret.position)) - scroll(metrics, state, area.width);
  return {area.x + x, area.y, 1, area.height};
}

void Field::draw(const State& state, Renderer& renderer, const TextInputStyle& look, Layout layout) const {
  const Rectangle bounds = layout.bounds();
  const Rectangle area = layout.child(0).bounds();
  const Metrics& metrics = renderer.metrics();
  renderer.fill_quad(Quad{bounds, look.border, {}, true}, look.background);

  Caret caret = state.caret;
  caret.clamp(value);
  const std::string text = shown();
  renderer.with_layer(area, [&] {
    if (text.empty() && !state.preedit) {
      if (!placeholder.empty()) renderer.fill_text(line(placeholder), area.position(), look.placeholder, area);
    } else {
      const float offset = scroll(metrics, state, area.width);
      const Point origin{area.x - offset, area.y};
      std::string drawn = text;
      std::size_t preedit_at = shown_index(caret.position);
      // The composition goes into the drawn copy and leaves the value alone.
      if (state.focused && state.preedit) drawn.insert(preedit_at, *state.preedit);
      const Paragraph p = line(drawn);
      // Selection offsets refer to the text without the composition, so there is no highlight
      // while one is shown.
      if (auto sel = caret.selection(); sel && state.focused && !state.preedit) {
        const float x0 = metrics.caret_x(p, shown_index(sel->first));
        const float x1 = metrics.caret_x(p, shown_index(sel->second));
        renderer.fill_quad(Quad{{origin.x + x0, area.y, x1 - x0, area.height}}, look.selection);
      }
      Paragraph bounded = p;
      bounded.bounds = {INFINITE, area.height};
      renderer.fill_text(bounded, origin, look.value, area);
      if (state.focused && state.preedit) {
        // Both offsets are bytes in p, which includes the composition, so the underline covers its
        // byte length.
        const float x0 = metrics.caret_x(p, preedit_at);
        const float x1 = metrics.caret_x(p, preedit_at + state.preedit->size());
        renderer.fill_quad(Quad{{origin.x + x0, area.bottom() - 1, x1 - x0, 1}}, look.value);
      }
    }
    if (state.focused && !caret.selection()) {
      const Rectangle c = caret_rect(metrics, state, area);
      renderer.fill_quad(Quad{c, {}, {}, true}, look.value);
    }
  });
}

namespace {
// A pasted "a\r\nb" becomes "ab". Both breaks are ASCII bytes, so dropping them cannot split a
// UTF-8 sequence.
std::string without_line_breaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\n' && c != '\r') out += c;
  return out;
}
// Bytes from 0x80 up pass, so text beyond ASCII can be typed; control characters and DEL are
// refused.
bool is_printable(std::string_view text) {
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}
}  // namespace

// Does not look at state.focused, so the caller decides which field gets the event. None means it
// was neither an input method event nor a key.
Outcome handle_key(Field& field, State& state, const Event& event, Clipboard& clipboard) {
  using keyboard::Named;
  std::string& value = field.value;
  // The application may have replaced the value since the last event, and the code below uses the
  // caret as an offset into it.
  state.caret.clamp(value);

  if (auto* commit = event_as<input_method::Commit>(event)) {
    state.preedit.reset();
    insert(value, state.caret, without_line_breaks(commit->text));
    return Outcome::Changed;
  }
  if (auto* pre = event_as<input_method::Preedit>(event)) {
    if (pre->text.empty()) state.preedit.reset();
    else state.preedit = pre->text;
    return Outcome::Handled;
  }
  if (event_as<input_method::Closed>(event)) {
    state.preedit.reset();
    return Outcome::Handled;
  }
  if (event_as<input_method::Opened>(event)) return Outcome::Handled;

  // Releases go the way of the presses: Tab and the vertical arrows are left to others, the rest
  // are consumed.
  if (auto* released = event_as<keyboard::KeyReleased>(event)) {
    const auto& k = released->key;
    if (k.is(Named::Tab) || k.is(Named::ArrowUp) || k.is(Named::ArrowDown)) return Outcome::Ignored;
    return Outcome::Handled;
  }
  auto* press = event_as<keyboard::KeyPressed>(event);
  if (!press) return Outcome::None;
  const auto& key = press->key;
  const auto& mods = press->modifiers;
  state.modifiers = mods;
  const bool word = mods.command();
  const bool select = mods.shift;

  if (key.is(Named::Enter)) return Outcome::Submitted;
  if (key.is(Named::Backspace)) {
    backspace(value, state.caret, word);
    return Outcome::Changed;
  }
  if (key.is(Named::Delete)) {
    if (mods.shift && !field.secure && state.caret.selection()) {  // Shift+Delete cuts
      // Copy before the erase below. A secure field still deletes its selection but puts nothing
      // on the clipboard.
      clipboard.write(std::string(selected_text(value, state.caret)));
    }
    delete_forward(value, state.caret, word);
    return Outcome::Changed;
  }
  if (key.is(Named::ArrowLeft)) {
    move_left(value, state.caret, select, word);
    return Outcome::Handled;
  }
  if (key.is(Named::ArrowRight)) {
    move_right(value, state.caret, select, word);
    return Outcome::Handled;
  }
  if (key.is(Named::Home)) {
    move_home(state.caret, select);
    return Outcome::Handled;
  }
  if (key.is(Named::End)) {
    move_end(value, state.caret, select);
    return Outcome::Handled;
  }
  if (key.is(Named::Escape)) {
    state.unfocus();
    return Outcome::Handled;
  }
  if (key.is(Named::Tab) || key.is(Named::ArrowUp) || key.is(Named::ArrowDown)) return Outcome::Ignored;

  if (const std::string* c = key.as_character(); c && mods.command() && c->size() == 1) {
    // Lower case makes Shift and Caps Lock irrelevant; the cast is needed because tolower does not
    // accept negative values other than EOF.
    switch (std::tolower(static_cast<unsigned char>((*c)[0]))) {
      case 'a': select_all(value, state.caret); return Outcome::Handled;
      case 'c':
        if (!field.secure && state.caret.selection()) clipboard.write(std::string(selected_text(value, state.caret)));
        return Outcome::Handled;
      case 'x':
        if (field.secure || !state.caret.selection()) return Outcome::Handled;
        clipboard.write(std::string(selected_text(value, state.caret)));
        // A selection exists at this point, so this removes just that and no following character.
        delete_forward(value, state.caret, false);
        return Outcome::Changed;
      case 'v':
        // When there is nothing to read, the selection stays and the value is not reported as
        // changed.
        if (auto pasted = clipboard.read()) {
          insert(value, state.caret, without_line_breaks(*pasted));
          return Outcome::Changed;
        }
        return Outcome::Handled;
      default: return Outcome::Ignored;  // the window's shortcuts (Ctrl+O, Ctrl+R, ...)
    }
  }
  // With the command modifier a key is a shortcut, even when it carries text.
  if (press->text && !mods.command() && is_printable(*press->text)) {
    insert(value, state.caret, *press->text);
    return Outcome::Changed;
  }
  return Outcome::Ignored;
}

}  // namespace toolkit::editing
