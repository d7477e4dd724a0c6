#pragma once
// Small steps the operations share: checking that an input exists, the name an input is shown
// by in status lines, the wrapping of one input's failure into a text that names it, and the job
// body that runs an operation on a run's operation thread.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "pdf_core/cancel.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/job.hpp"
#include "pdf_core/progress.hpp"

namespace pdf_core {

// Fails with FileNotFound (the path's display text) when the path does not exist.
VoidResult require_input(const std::filesystem::path& path);

// The failure of an operation that rewrites a file in place of one without a readable page.
PdfCoreError no_pages_in(const std::filesystem::path& path);

// The path's file name when it has one that is valid UTF-8, else `fallback`.
std::string file_name_or(const std::filesystem::path& path, std::string_view fallback);

// Which errors keep their own kind and text when a step wraps a failure.
enum class PassThrough : std::uint8_t {
  PasswordsAndCancel,  // PasswordRequired, IncorrectPassword, UnsupportedEncryption, Cancelled
  CancelOnly,
};

// `Other`("{context}: {display text}"), except for the errors `pass` lets through unchanged.
PdfCoreError wrap_failure(PdfCoreError error, std::string_view context,
                          PassThrough pass = PassThrough::PasswordsAndCancel);

// The job body of an operation whose options carry its progress sender: the options get the
// run's sender, `operation` runs on them in `run_job_body`, and its value or error text goes to
// `outcome`; the run flag is cleared last on every way out.
template <class T, class Options, class Operation>
void run_operation_job(Options options, ProgressSender progress, OutcomeSender<T> outcome, RunFlag run_flag,
                       Operation operation) {
  run_job_body(std::move(outcome), std::move(run_flag),
               [options = std::move(options), progress = std::move(progress), operation]() mutable -> Result<T> {
                 options.progress = std::move(progress);
                 return operation(std::move(options));
               });
}

}  // namespace pdf_core
