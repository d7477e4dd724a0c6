/*
 * Names and checks the files a batch writes, orders its jobs and saves their results. An operation
 * builds its planned outputs with batch_output_path and hands them to prepare_output_directory
 * before any job runs. Each job later saves its document through save_with_output_options. Nothing
 * here keeps state between calls, and failures come back as results.
 */
#include "operations/batch/batch_outputs.hpp"

#include <system_error>
#include <unordered_map>

#include "document/output_options.hpp"
#include "pdf_core/batch.hpp"
#include "pdf_core/paths.hpp"
#include "pdf_core/save.hpp"

namespace pdf_core {

namespace fs = std::filesystem;

Result<fs::path> batch_output_path(const fs::path& directory, std::string_view prefix, const fs::path& input,
                                   std::string_view suffix) {
  std::string name(prefix);
  name += file_stem_or_default(input);
  name += suffix;
  name += ".pdf";
  return join_output_path(directory, std::move(name));
}

namespace {

// One spelling per file: symbolic links in the existing part resolved, "." and ".." folded away.
std::string same_file_key(const fs::path& path) {
  // The error_code overloads report failure without throwing, and each step has a fallback: the
  // path as given if it can't be made absolute, then a purely textual cleanup if links can't be
  // resolved. The output need not exist yet, so out/a.pdf and out/./a.pdf give one key even before
  // the first run.
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error) absolute = path;
  fs::path resolved = fs::weakly_canonical(absolute, error);
  if (error) resolved = absolute.lexically_normal();
  return resolved.native();
}

}  // namespace

VoidResult refuse_duplicate_outputs(const std::vector<PlannedOutput>& outputs) {
  return guarded([&]() -> VoidResult {
    std::unordered_map<std::string, std::size_t> seen;
    seen.reserve(outputs.size());
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      // emplace leaves an existing key alone and returns false, so the message names the later of
      // the two clashing entries.
      if (!seen.emplace(same_file_key(outputs[i].path), i).second) {
        return PdfCoreError::other("duplicate output path for " + outputs[i].name + ": " + display(outputs[i].path));
      }
    }
    return {};
  });
}

VoidResult create_output_directory(const fs::path& directory) {
  std::error_code error;
  fs::create_directories(directory, error);
  if (error) return PdfCoreError::io(error);
  return {};
}

VoidResult prepare_output_directory(const fs::path& directory, const std::vector<PlannedOutput>& outputs,
                                    const std::vector<fs::path>& inputs) {
  std::vector<fs::path> paths;
  paths.reserve(outputs.size());
  for (const PlannedOutput& output : outputs) paths.push_back(output.path);
  if (auto refused = refuse_outputs_over_inputs(paths, inputs); !refused) return refused;
  if (auto refused = refuse_duplicate_outputs(outputs); !refused) return refused;
  return create_output_directory(directory);
}

std::vector<std::size_t> batch_job_order(const std::vector<fs::path>& paths, Compression compression) {
  // With streams kept an object costs about what copying 20 KiB of stream bytes does (measured
  // on a batch of books, papers and image files: some 17 us an object, 0.9 ms a megabyte).
  constexpr std::uint64_t kept_stream_bytes_per_object = 20 << 10;
  // For example, 1,000,000 bytes with 1,000 objects weigh 21,480,000 and go before 1,500,000 bytes
  // with 10 objects, which weigh 1,704,800. A factor of 0 also skips reading the object count from
  // the files.
  return heaviest_first(paths, compression == Compression::Neutral ? kept_stream_bytes_per_object : 0);
}

VoidResult save_with_output_options(PdfDocument& document, const fs::path& output, Compression compression,
                                    PdfVersion version, const CancelToken& cancel, const ProgressSender& progress) {
  if (auto applied = apply_output_options(document, compression, version, cancel); !applied) return applied;
  // Applying the options can take a while, so the token is looked at again before the output is
  // touched.
  if (is_cancelled(cancel)) return PdfCoreError::cancelled();
  return save_document(document, output, cancel, progress);
}

}  // namespace pdf_core
