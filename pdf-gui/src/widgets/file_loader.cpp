#include "widgets/file_loader.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "pdf_core/batch.hpp"
#include "pdf_core/page_ranges.hpp"
#include "pdf_core/reader.hpp"
#include "widgets/list_file.hpp"
#include "widgets/memory_budget.hpp"
#include "widgets/passwords.hpp"

namespace vintrelsheaf {
namespace {

// Inspection reads the file in place through a small cache of blocks and holds qpdf's table of
// objects, a few MB whatever the file's size; every inspection running at once is counted at this
// much, so a drop of large files is inspected on as many threads as there are, while a drop of
// thousands on a machine of many cores still holds no more than the budget.
constexpr std::uint64_t inspection_budget_bytes = std::uint64_t{256} << 20;
constexpr std::uint64_t inspection_share_bytes = std::uint64_t{8} << 20;

// One write per line, so that the lines of loads running at once never interleave.
void write_error_line(const std::string& line) { std::fwrite(line.data(), 1, line.size(), stderr); }

}  // namespace

LoadFailureReason load_failure_reason(const std::filesystem::path& path, const pdf_core::PdfCoreError& error) {
  namespace fs = std::filesystem;
  std::error_code code;
  const fs::file_status status = fs::status(path, code);
  if (!fs::exists(status)) return LoadFailureReason::Missing;
  if (!fs::is_regular_file(status) || ::access(path.c_str(), R_OK) != 0) return LoadFailureReason::Unreadable;
  if (fs::file_size(path, code) == 0 && !code) return LoadFailureReason::Empty;
  if (error.kind() == pdf_core::ErrorKind::Io) return LoadFailureReason::Unreadable;
  return LoadFailureReason::NotPdf;
}

std::string load_error_line(const std::filesystem::path& path, const std::string& error_text) {
  std::string line = "failed to load PDF: " + error_text;
  const std::string path_text = pdf_core::display(path);
  if (error_text.find(path_text) == std::string::npos) line += ": " + path_text;
  return line + "\n";
}

LoadedFiles inspect_input_files(const std::vector<std::filesystem::path>& paths) {
  // Threads beyond the budget's share would only wait for one; the processors are the ones the
  // core's workers count.
  const std::size_t threads =
      std::min<std::size_t>(pdf_core::available_processors().value_or(1), file_loader_detail::inspections_at_once());
  return file_loader_detail::inspect_input_files(
      paths, threads, [](const auto& path) { return pdf_core::inspect_document(path, std::nullopt); });
}

namespace file_loader_detail {

std::size_t inspections_at_once() { return inspection_budget_bytes / inspection_share_bytes; }

LoadedFiles inspect_input_files(const std::vector<std::filesystem::path>& paths, std::size_t threads,
                                const Inspect& inspect) {
  std::vector<std::optional<pdf_core::Result<pdf_core::FileInfo>>> inspected(paths.size());
  MemoryBudget budget(inspection_budget_bytes);
  for_each_index_in_parallel(paths.size(), threads, [&](std::size_t i) {
    const BudgetShare share(budget, inspection_share_bytes);
    inspected[i].emplace(inspect(paths[i]));
  });
  LoadedFiles found;
  found.rows.reserve(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    auto& result = inspected[i];
    // A slot stays empty only when the inspection itself could not be started (no memory).
    if (!result) continue;
    if (*result) {
      found.rows.push_back(std::move(**result));
    } else {
      write_error_line(load_error_line(paths[i], result->error().message()));
      found.failures.push_back({paths[i], load_failure_reason(paths[i], result->error())});
    }
  }
  return found;
}

}  // namespace file_loader_detail

pdf_core::Outcome<pdf_core::FileInfo> open_with_password(const std::filesystem::path& path,
                                                         const std::string& password) {
  if (auto refusal = try_password(path, password)) return std::move(*refusal);
  auto row = pdf_core::inspect_document(path, password);
  if (!row) return row.error().message();
  return std::move(*row);
}

pdf_core::Outcome<DocumentSummary> document_summary_job(const std::filesystem::path& path,
                                                        const pdf_core::PasswordMap& passwords) {
  auto summary = pdf_core::document_summary(path, pdf_core::lookup_password(passwords, path));
  if (!summary) return summary.error().message();
  return DocumentSummary{std::move(summary->first), summary->second};
}

LoadedFiles inspect_list_file(const std::filesystem::path& list_path) {
  const auto text = read_list_file(list_path);
  if (!text) {
    write_error_line("failed to read list file " + pdf_core::display(list_path) + ": " + text.error().detail() +
                     "\n");
    return {};
  }
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : parse_list_file(*text)) paths.push_back(entry);
  return inspect_input_files(paths);
}

void output_dir_from_document(bool follows_document, std::string& output_dir, const std::filesystem::path& document) {
  if (!follows_document || !pdf_core::trim_unicode(output_dir).empty()) return;
  const std::filesystem::path folder = document.parent_path();
  if (folder.empty()) return;
  output_dir = pdf_core::display(folder);
}

}  // namespace vintrelsheaf
