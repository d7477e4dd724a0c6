#pragma once
// Output files of the operations that write into a directory: names made of a prefix and each
// input's stem, the output directory they go to, and the refusal of two inputs that would write
// the same file.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pdf_core/cancel.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/model.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/progress.hpp"

namespace pdf_core {

// "{prefix}{stem}{suffix}.pdf" in `directory`, the stem being `file_stem_or_default(input)`. A
// name that would leave the directory (a prefix holding a separator, say) is refused as
// `join_output_path` refuses it.
Result<std::filesystem::path> batch_output_path(const std::filesystem::path& directory, std::string_view prefix,
                                                const std::filesystem::path& input, std::string_view suffix = {});

// One file a batch is going to write: the input's display name and the output path.
struct PlannedOutput {
  std::string name;
  std::filesystem::path path;
};

// Fails with "duplicate output path for {}: {}" (the later input's name, the output path) when two
// planned outputs are the same file, spelled alike or not; so parallel jobs never write one file.
VoidResult refuse_duplicate_outputs(const std::vector<PlannedOutput>& outputs);

// Makes the output directory with every missing parent; a failure is `Io`.
VoidResult create_output_directory(const std::filesystem::path& directory);

// The common start of a batch that writes into one directory: the planned outputs are checked
// against the run's inputs (`refuse_outputs_over_inputs`) and for duplicates, then the directory
// is created with every missing parent (a failure is `Io`). Nothing is created when a check fails.
VoidResult prepare_output_directory(const std::filesystem::path& directory, const std::vector<PlannedOutput>& outputs,
                                    const std::vector<std::filesystem::path>& inputs);

// The order a batch of one job per input file takes its jobs in: the heaviest first, by an
// estimate that suits the compression. With streams kept, a file's work is mostly in its objects,
// each parsed, converted and written, while its streams are only copied: a 1.5 MB file of one
// image takes a tenth of the time of a 1 MB paper of a thousand objects, and taken before it by
// its size, it left that paper to run alone at the end. When streams are decoded or compressed
// again, their bytes outweigh the rest, and the size alone is the estimate.
std::vector<std::size_t> batch_job_order(const std::vector<std::filesystem::path>& paths, Compression compression);

// Applies the output options (compression, header version) and saves the document to `output`
// through `save_document`; a set token stops it before the save.
VoidResult save_with_output_options(PdfDocument& document, const std::filesystem::path& output,
                                    Compression compression, PdfVersion version, const CancelToken& cancel,
                                    const ProgressSender& progress);

}  // namespace pdf_core
