#include "panels/insert/state.hpp"

namespace vintrelsheaf {

InsertPanel insert_defaults() { return InsertPanel{}; }

void apply_insert_output_settings(InsertPanel& panel, const OutputSettings& output) {
  panel.compression = output.compression;
  panel.pdf_version = output.pdf_version;
  panel.overwrite = output.overwrite;
}

SingleInput& insert_input(InsertPanel& panel, InsertFile file) {
  return file == InsertFile::Base ? panel.base : panel.insert;
}

const SingleInput& insert_input(const InsertPanel& panel, InsertFile file) {
  return file == InsertFile::Base ? panel.base : panel.insert;
}

}  // namespace vintrelsheaf
