#pragma once
// The output defaults on every tool page and the reset of all its settings. The shell hands each
// page the output defaults it holds (the Settings page's values, as the settings file has them):
// once at start, when the page copies those it uses into its fields, and again after every change
// on the Settings page, when the page only keeps them for its next reset. So the reset reads no
// file on the GUI thread.

#include <utility>

#include "app/base/types.hpp"
#include "widgets/run_state.hpp"

namespace vintrelsheaf {

// Copies the output defaults the page uses into the fields it has: `compression`, `pdf_version`,
// `overwrite`, `discard_bookmarks`, `prefix` (the default prefix) and `output_dir_mode` (the
// output-folder mode); an output folder itself is never touched. The page keeps all of them as
// `output_defaults` for its reset.
template <class Panel>
void apply_output_defaults(Panel& panel, const OutputSettings& output) {
  panel.output_defaults = output;
  panel.overwrite = output.overwrite;
  if constexpr (requires { panel.compression; }) panel.compression = output.compression;
  if constexpr (requires { panel.pdf_version; }) panel.pdf_version = output.pdf_version;
  if constexpr (requires { panel.discard_bookmarks; }) panel.discard_bookmarks = output.discard_bookmarks;
  if constexpr (requires { panel.prefix; }) panel.prefix = output.default_prefix;
  if constexpr (requires { panel.output_dir_mode; }) panel.output_dir_mode = output.output_directory;
}

// The reset after the user confirmed it: the page becomes `fresh` (its default state) with the
// output defaults it holds copied in. A run still going keeps its running state (flag, token,
// status) and what it was given (`latest_run`, where the page has one), so Run stays refused, the
// exit question still sees it until its operation has ended, and it ends with its own line.
template <class Panel>
void reset_page(Panel& panel, Panel fresh) {
  apply_output_defaults(fresh, panel.output_defaults);
  if (counts_as_running(panel.run)) {
    fresh.run = std::move(panel.run);
    if constexpr (requires { fresh.latest_run; }) fresh.latest_run = std::move(panel.latest_run);
  }
  panel = std::move(fresh);
}

}  // namespace vintrelsheaf
