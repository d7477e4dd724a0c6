/*
 * Edits UTF-8 text held in a plain string, with a caret that stores byte offsets. The boundary and
 * word functions compute offsets, and the editing and moving functions apply them to a caret.
 * Edits clamp the caret first, because the string may have changed since its offsets were set, and
 * a selection is dealt with before a single step. A further group maps offsets between a value and
 * its bulleted form, where one scalar becomes one bullet.
 */
#include "toolkit/widgets/text_editing.hpp"

#include <algorithm>
#include <cstdint>

namespace toolkit::editing {

namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Needs i below s.size(). A stray lead byte or a sequence cut off by the end gives length 1 and
// the raw byte, so callers still advance. For C3 A9, n is 2 and cp goes from 3 to (3 << 6) | 0x29
// = 0xE9.
std::uint32_t decode_at(std::string_view s, std::size_t i, std::size_t* length) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  if (i + n > s.size()) n = 1;
  std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  if (length) *length = n;
  return cp;
}

// Marks that belong to the character before them, with the joiner U+200D and the variation
// selectors; the caret does not stop in front of them.
bool is_combining(std::uint32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) ||
         (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE20 && cp <= 0xFE2F) || cp == 0x200D ||
         (cp >= 0xFE00 && cp <= 0xFE0F);
}

std::size_t scalar_start(std::string_view s, std::size_t i) {
  while (i > 0 && i < s.size() && is_continuation(static_cast<unsigned char>(s[i]))) --i;
  return std::min(i, s.size());
}

// Letters, digits and every non-ASCII character count as word characters.
bool is_word_char(std::uint32_t cp) {
  // The two dashes, the ellipsis and the no-break space separate words although they are not
  // ASCII.
  if (cp >= 0x80) return cp != 0x2014 && cp != 0x2013 && cp != 0x2026 && cp != 0x00A0;
  return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || cp == '_';
}

}  // namespace

// The ends come back in order whichever way the selection was made: anchor 7 and position 3 give
// {3, 7}.
std::optional<std::pair<std::size_t, std::size_t>> Caret::selection() const {
  if (!anchor || *anchor == position) return std::nullopt;
  return std::pair{std::min(*anchor, position), std::max(*anchor, position)};
}

// Steps back by scalars until one is not combining. With e followed by CC 81, index 3 goes to 1
// and then to 0; next_boundary makes the same step from 0 to 3.
std::size_t previous_boundary(std::string_view value, std::size_t index) {
  index = std::min(index, value.size());
  while (index > 0) {
    index = scalar_start(value, index - 1);
    std::size_t len = 0;
    if (!is_combining(decode_at(value, index, &len))) break;
  }
  return index;
}

std::size_t next_boundary(std::string_view value, std::size_t index) {
  index = std::min(index, value.size());
  if (index == value.size()) return index;
  std::size_t len = 1;
  decode_at(value, index, &len);
  index += len;
  while (index < value.size()) {
    std::size_t l = 1;
    if (!is_combining(decode_at(value, index, &l))) break;
    index += l;
  }
  return index;
}

void Caret::clamp(std::string_view value) {
  auto fix = [&](std::size_t i) {
    if (i >= value.size()) return value.size();
    // Back to the start of the character the index falls into.
    std::size_t b = 0;
    // Walk the boundaries from the start so that the result is a stop next_boundary makes. Offset
    // 1 inside a two-byte first character sees n = 2 and falls back to 0.
    while (true) {
      const std::size_t n = next_boundary(value, b);
      if (n > i || n == b) return b;
      b = n;
    }
  };
  position = fix(position);
  if (anchor) anchor = fix(*anchor);
}

// Skips separators, then the word before them: in "foo, bar" index 5 goes to 3 and on to 0.
std::size_t previous_word(std::string_view value, std::size_t index) {
  index = std::min(index, value.size());
  auto char_before = [&](std::size_t i) {
    const std::size_t p = previous_boundary(value, i);
    return std::pair{p, decode_at(value, p, nullptr)};
  };
  while (index > 0 && !is_word_char(char_before(index).second)) index = char_before(index).first;
  while (index > 0 && is_word_char(char_before(index).second)) index = char_before(index).first;
  return index;
}

// Stops at the end of a word, so in "foo, bar" index 3 goes to 8.
std::size_t next_word(std::string_view value, std::size_t index) {
  index = std::min(index, value.size());
  while (index < value.size() && !is_word_char(decode_at(value, index, nullptr))) index = next_boundary(value, index);
  while (index < value.size() && is_word_char(decode_at(value, index, nullptr))) index = next_boundary(value, index);
  return index;
}

std::size_t scalar_count(std::string_view value) {
  std::size_t n = 0;
  for (unsigned char c : value) n += !is_continuation(c);
  return n;
}

namespace {
// Removes the selection, if any; true when something was removed.
bool erase_selection(std::string& value, Caret& caret) {
  auto sel = caret.selection();
  // Drop the anchor even when it marks no selection, or the next move of the position would create
  // one.
  caret.anchor.reset();
  if (!sel) return false;
  value.erase(sel->first, sel->second - sel->first);
  caret.position = sel->first;
  return true;
}
}  // namespace

void insert(std::string& value, Caret& caret, std::string_view text) {
  caret.clamp(value);
  // Typing replaces the selection. The text must not be a view into value, whose bytes this can
  // shift.
  erase_selection(value, caret);
  value.insert(caret.position, text);
  caret.position += text.size();
}

void backspace(std::string& value, Caret& caret, bool word) {
  caret.clamp(value);
  if (erase_selection(value, caret)) return;
  const std::size_t from = word ? previous_word(value, caret.position) : previous_boundary(value, caret.position);
  value.erase(from, caret.position - from);
  caret.position = from;
}

void delete_forward(std::string& value, Caret& caret, bool word) {
  caret.clamp(value);
  if (erase_selection(value, caret)) return;
  const std::size_t to = word ? next_word(value, caret.position) : next_boundary(value, caret.position);
  // The position stays because the following text moves up to it; at the end of the value nothing
  // is erased.
  value.erase(caret.position, to - caret.position);
}

void move_to(Caret& caret, std::size_t index, bool select) {
  if (select) {
    // The first selecting move fixes the anchor; later ones keep it and move the other end.
    if (!caret.anchor) caret.anchor = caret.position;
  } else {
    caret.anchor.reset();
  }
  caret.position = index;
}

void move_left(std::string_view value, Caret& caret, bool select, bool word) {
  caret.clamp(value);
  if (!select && !word) {
    if (auto sel = caret.selection()) {
      move_to(caret, sel->first, false);
      return;
    }
  }
  move_to(caret, word ? previous_word(value, caret.position) : previous_boundary(value, caret.position), select);
}

void move_right(std::string_view value, Caret& caret, bool select, bool word) {
  caret.clamp(value);
  if (!select && !word) {
    if (auto sel = caret.selection()) {
      move_to(caret, sel->second, false);
      return;
    }
  }
  move_to(caret, word ? next_word(value, caret.position) : next_boundary(value, caret.position), select);
}

// Does not clamp, and with select the present position may become the anchor, so the caret has to
// be clamped beforehand.
void move_home(Caret& caret, bool select) { move_to(caret, 0, select); }
void move_end(std::string_view value, Caret& caret, bool select) { move_to(caret, value.size(), select); }

void select_all(std::string_view value, Caret& caret) {
  caret.anchor = 0;
  caret.position = value.size();
}

// The view points into value and lasts until that string changes. A selection reaching past the
// end gives an empty view.
std::string_view selected_text(std::string_view value, const Caret& caret) {
  auto sel = caret.selection();
  if (!sel || sel->second > value.size()) return {};
  return value.substr(sel->first, sel->second - sel->first);
}

namespace {
constexpr std::string_view BULLET = "\u2022";
}

std::string masked(std::string_view value) {
  std::string out;
  const std::size_t n = scalar_count(value);
  out.reserve(n * BULLET.size());
  for (std::size_t i = 0; i < n; ++i) out += BULLET;
  return out;
}

// For a two-byte character followed by a digit, index 2 has one scalar before it and maps to 3,
// the size of one bullet.
std::size_t masked_index(std::string_view value, std::size_t index) {
  return scalar_count(value.substr(0, std::min(index, value.size()))) * BULLET.size();
}

// The inverse of masked_index: in the same example 3 is one bullet and leads back to 2. An offset
// inside a bullet rounds down, and one past the end gives value.size().
std::size_t unmasked_index(std::string_view value, std::size_t masked) {
  const std::size_t scalars = masked / BULLET.size();
  std::size_t i = 0, n = 0;
  while (i < value.size() && n < scalars) {
    ++i;
    while (i < value.size() && is_continuation(static_cast<unsigned char>(value[i]))) ++i;
    ++n;
  }
  return i;
}

}  // namespace toolkit::editing
