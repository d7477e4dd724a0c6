/*
 * Hands a page's output folder to output_dir_from_document, with its folder mode reduced to
 * whether it follows the document.
 */
#include "panels/output_fields.hpp"

#include "widgets/file_loader.hpp"

namespace vintrelsheaf {

void output_dir_follows(FolderOutput& output, const std::filesystem::path& document) {
  output_dir_from_document(output.output_dir_mode == OutputDirectoryMode::DocumentDirectory, output.output_dir,
                           document);
}

}  // namespace vintrelsheaf
