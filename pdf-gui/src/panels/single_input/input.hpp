#pragma once
// A tool page's single input file (the Split input, the Insert base and insert files): the path
// as shown and typed, its summary line, how it was opened, and the number of its latest load;
// beside it the password prompt of the page. Whatever reads the file (the existence of a typed
// path, the summary, a password's trial) runs on the blocking pool; each load gets a new number,
// and an answer that a later load, edit or clear has overtaken is dropped.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "pdf_core/file_info.hpp"
#include "pdf_core/job.hpp"
#include "pdf_core/paths.hpp"
#include "widgets/file_loader.hpp"

namespace vintrelsheaf {

struct SingleInput {
  std::string path;     // as shown and typed
  std::string summary;  // "common.loading" while a load runs, then the core's line; empty: none
  pdf_core::LockState lock = pdf_core::LockState::Unencrypted;  // from the last load that read it
  std::uint64_t load_request = 0;  // the latest load; answers to earlier ones are dropped
  bool operator==(const SingleInput&) const = default;
};

// The page's password prompt, open for one of its inputs (`File` names them) at a time.
template <class File>
struct InputPrompt {
  std::optional<File> target;        // open while present
  std::string text;                  // what the user typed
  std::optional<std::string> error;  // the last refusal
  bool is_open() const { return target.has_value(); }
  bool targets(File file) const { return target == file; }
  void open(File file) { *this = InputPrompt{file, {}, {}}; }
  void close() { *this = InputPrompt{}; }
  bool operator==(const InputPrompt&) const = default;
};

// The answer of one load of an input, read on the blocking pool.
struct InputLoad {
  std::uint64_t request = 0;
  std::filesystem::path path;                 // the file read; a typed path trimmed
  std::optional<std::string> password;        // the prompt's password, when the load tried one
  bool found = true;                          // false: the typed path names nothing; nothing was read
  std::optional<std::string> refusal;         // the password does not open the file: why
  pdf_core::Outcome<DocumentSummary> result;  // the summary line, or the error's text
  bool operator==(const InputLoad&) const = default;
};

// --- Jobs, run on the blocking pool.

// The summary of the file, opened with the password `passwords` holds for it. A typed path is
// first looked for: when it names nothing the answer says so and nothing is read.
InputLoad read_input(std::uint64_t request, const std::filesystem::path& path, const pdf_core::PasswordMap& passwords,
                     bool typed);

// The file tried with `password`: its refusal, or the summary of the file opened with it.
InputLoad read_input_with_password(std::uint64_t request, const std::filesystem::path& path,
                                   const std::string& password, pdf_core::PasswordMap passwords);

// The answer of a load whose job did not complete: its failure's text as the result.
InputLoad unfinished_load(std::uint64_t request, std::filesystem::path path, std::optional<std::string> password,
                          std::string why);

// --- GUI thread.

// A new load of the input: its summary "common.loading", and its number, which overtakes every
// load before it.
std::uint64_t begin_load(SingleInput& input);

// An edit of the field: the text is kept as typed. A text that names a PDF file once trimmed
// starts a load (the file's existence is checked by it) and is returned; any other empties the
// summary, forgets the lock state and drops the answer of a load still running.
std::optional<std::filesystem::path> typed_input(SingleInput& input, std::string text);

// Clear: no path, no summary, not locked; the answer of a load still running is dropped.
void clear_input(SingleInput& input);

// What a load's answer did to its input.
enum class LoadEffect : std::uint8_t {
  Dropped,  // a later load, edit or clear overtook it: nothing changed
  Missing,  // the typed path names nothing: summary emptied, not locked
  Refused,  // the prompt's password does not open the file: nothing changed, `text` says why
  Loaded,   // path, summary and lock state set; a password that opened it is kept
  Failed,   // the file could not be read: summary emptied, `text` says why
};
struct LoadApplied {
  LoadEffect effect = LoadEffect::Dropped;
  std::string text;
};
LoadApplied apply_input_load(SingleInput& input, pdf_core::PasswordMap& passwords, InputLoad load);

// An input's answer with the prompt's part in it: a refusal goes to the prompt's error line, and
// an accepted password closes the prompt, while the prompt is open for that input.
template <class File>
LoadApplied input_loaded(SingleInput& input, InputPrompt<File>& prompt, File file, pdf_core::PasswordMap& passwords,
                         InputLoad load) {
  const bool tried_password = load.password.has_value();
  LoadApplied applied = apply_input_load(input, passwords, std::move(load));
  if (!prompt.targets(file)) return applied;
  if (applied.effect == LoadEffect::Refused) prompt.error = applied.text;
  if (applied.effect == LoadEffect::Loaded && tried_password) prompt.close();
  return applied;
}

// The reset of a page: a load started before it must not fill the input of the page after it,
// so the fresh input counts on from the old one's number, past every load started so far.
void overtake_loads(const SingleInput& old, SingleInput& fresh);

}  // namespace vintrelsheaf
