/*
 * Loads a page's single input in two halves. The read functions build an InputLoad without
 * touching page state, and the others change the SingleInput on the GUI thread. The request number
 * joins them: a load carries the number it was started with, and apply_input_load accepts it only
 * while that is still the input's latest.
 */
#include "panels/single_input/input.hpp"

#include <utility>
#include <variant>

#include "main/translation/translations.hpp"
#include "panels/pdf_path.hpp"
#include "panels/typed_path.hpp"
#include "widgets/passwords.hpp"

namespace vintrelsheaf {

InputLoad read_input(std::uint64_t request, const std::filesystem::path& path, const pdf_core::PasswordMap& passwords,
                     bool typed) {
  InputLoad load{.request = request, .path = path};
  if (typed && !pdf_core::path_exists(path)) {
    load.found = false;
    return load;
  }
  load.result = document_summary_job(path, passwords);
  return load;
}

InputLoad read_input_with_password(std::uint64_t request, const std::filesystem::path& path,
                                   const std::string& password, pdf_core::PasswordMap passwords) {
  InputLoad load{.request = request, .path = path, .password = password};
  load.refusal = try_password(path, password);
  if (load.refusal) return load;
  // This goes into the function's own copy of the map, just so the summary job can open the file;
  // the page's map gets the password in apply_input_load.
  store_password(passwords, path, password);
  load.result = document_summary_job(path, passwords);
  return load;
}

InputLoad unfinished_load(std::uint64_t request, std::filesystem::path path, std::optional<std::string> password,
                          std::string why) {
  // Index 1 is the error text, which apply_input_load later finds as the std::string alternative.
  return InputLoad{.request = request,
                   .path = std::move(path),
                   .password = std::move(password),
                   .result = pdf_core::Outcome<DocumentSummary>(std::in_place_index<1>, std::move(why))};
}

std::uint64_t begin_load(SingleInput& input) {
  input.summary = tr("common.loading");
  return ++input.load_request;
}

std::optional<std::filesystem::path> typed_input(SingleInput& input, std::string text) {
  input.path = std::move(text);
  std::filesystem::path path = trimmed_path(input.path);
  if (is_pdf_path(path)) return path;
  input.summary.clear();
  input.lock = pdf_core::LockState::Unencrypted;
  // No load starts here, yet the number moves so that a running load's answer cannot refill the
  // input.
  ++input.load_request;
  return std::nullopt;
}

void clear_input(SingleInput& input) {
  input.path.clear();
  input.summary.clear();
  input.lock = pdf_core::LockState::Unencrypted;
  ++input.load_request;
}

LoadApplied apply_input_load(SingleInput& input, pdf_core::PasswordMap& passwords, InputLoad load) {
  // If load 3 is running when an edit raises the number to 4, its answer ends here, before any
  // field or password changes.
  if (load.request != input.load_request) return {};
  if (!load.found) {
    input.summary.clear();
    input.lock = pdf_core::LockState::Unencrypted;
    return {LoadEffect::Missing, {}};
  }
  auto* error = std::get_if<std::string>(&load.result);
  if (load.password) {
    // A password is kept only once the file opened with it; until then the summary shown is the
    // one from before the trial.
    if (load.refusal) return {LoadEffect::Refused, std::move(*load.refusal)};
    // A password that passed its trial is still not stored when the summary then fails.
    if (error) return {LoadEffect::Refused, std::move(*error)};
    store_password(passwords, load.path, std::move(*load.password));
  }
  // Path and lock state stay as they were.
  if (error) {
    input.summary.clear();
    return {LoadEffect::Failed, std::move(*error)};
  }
  auto& summary = std::get<DocumentSummary>(load.result);
  input.path = path_text(load.path);
  input.summary = std::move(summary.text);
  input.lock = summary.lock;
  return {LoadEffect::Loaded, {}};
}

// With the old number at 5 the fresh input holds 6, so answers up to 5 miss and the next load is
// 7.
void overtake_loads(const SingleInput& old, SingleInput& fresh) { fresh.load_request = old.load_request + 1; }

}  // namespace vintrelsheaf
