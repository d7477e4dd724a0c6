#pragma once
// The password prompt of a file table, kept by the panel beside its table. It opens on a row and
// remembers that row's file: when a sort, move or removal takes the file away from the row's
// position the prompt closes, so a password typed for one file is never tried on another.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "widgets/list_view/state.hpp"

namespace vintrelsheaf {

struct TablePrompt {
  std::optional<std::size_t> row;    // the prompt is open while present
  std::filesystem::path path;        // the file at `row` when it opened; empty for a row beyond the table
  std::string text;                  // what the user typed
  std::optional<std::string> error;  // the last refusal
  bool is_open() const { return row.has_value(); }
  bool operator==(const TablePrompt&) const = default;
};

// What the table's view needs of an open prompt; it borrows from the prompt.
struct PromptView {
  std::string_view text;
  std::size_t row = 0;
  std::optional<std::string_view> error;
};

// Opens the prompt on a row, empty and without an error. Any position is taken, also one beyond
// the table (a later submit then reports an invalid row).
template <class R>
void open_prompt(TablePrompt& prompt, const ListState<R>& list, std::size_t row) {
  prompt.row = row;
  prompt.path = row < list.rows.size() ? row_file(list.rows[row]).path : std::filesystem::path();
  prompt.text.clear();
  prompt.error.reset();
}

inline void close_prompt(TablePrompt& prompt) { prompt = TablePrompt{}; }

// Closes an open prompt whose file no longer stands at its position (the rows were sorted, moved,
// removed or cleared); true when it closed. A prompt opened beyond the table stays as it is.
template <class R>
bool follow_prompt_row(TablePrompt& prompt, const ListState<R>& list) {
  if (!prompt.row || prompt.path.empty()) return false;
  const std::size_t row = *prompt.row;
  if (row < list.rows.size() && row_file(list.rows[row]).path == prompt.path) return false;
  close_prompt(prompt);
  return true;
}

// Whether the prompt is open for the file with this canonical path.
inline bool prompt_targets(const TablePrompt& prompt, const std::filesystem::path& path) {
  return prompt.is_open() && !prompt.path.empty() && prompt.path == path;
}

// The view of an open prompt; none while it is closed.
inline std::optional<PromptView> prompt_view(const TablePrompt& prompt) {
  if (!prompt.row) return std::nullopt;
  PromptView view{prompt.text, *prompt.row, std::nullopt};
  if (prompt.error) view.error = *prompt.error;
  return view;
}

}  // namespace vintrelsheaf
