// The editing core of text inputs, free of any widget: a caret with an optional selection
// anchor over a UTF-8 value, and the edits typing, deleting, moving and selecting make.
// Indexes are byte offsets that always sit on character boundaries (a base letter with its
// combining marks counts as one character).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace toolkit::editing {

struct Caret {
  std::size_t position = 0;
  std::optional<std::size_t> anchor;  // the other end of a selection, if there is one

  // The selected byte range [first, second), when it is not empty.
  std::optional<std::pair<std::size_t, std::size_t>> selection() const;
  // Moves both ends onto boundaries inside the value (the value may have changed outside).
  void clamp(std::string_view value);
};

std::size_t previous_boundary(std::string_view value, std::size_t index);
std::size_t next_boundary(std::string_view value, std::size_t index);
std::size_t previous_word(std::string_view value, std::size_t index);
std::size_t next_word(std::string_view value, std::size_t index);
std::size_t scalar_count(std::string_view value);

// Each edit changes the value and the caret as a text field does.
void insert(std::string& value, Caret& caret, std::string_view text);
void backspace(std::string& value, Caret& caret, bool word);
void delete_forward(std::string& value, Caret& caret, bool word);
void move_left(std::string_view value, Caret& caret, bool select, bool word);
void move_right(std::string_view value, Caret& caret, bool select, bool word);
void move_home(Caret& caret, bool select);
void move_end(std::string_view value, Caret& caret, bool select);
void select_all(std::string_view value, Caret& caret);
// Places the caret at `index`; with `select` the selection grows from where it was anchored.
void move_to(Caret& caret, std::size_t index, bool select);
std::string_view selected_text(std::string_view value, const Caret& caret);

// What a secure field shows: one bullet per character.
std::string masked(std::string_view value);
// Byte index in the masked text for a byte index in the value, and back.
std::size_t masked_index(std::string_view value, std::size_t index);
std::size_t unmasked_index(std::string_view value, std::size_t masked);

}  // namespace toolkit::editing
