#pragma once
// Messages that several tool pages share beside their own: the run and its stream (Run, Cancel,
// Progress, Finished), the destination file of Merge and Mix, and the output options (overwrite,
// compression and PDF version behind the advanced toggle). A page lists those it has in its own
// message variant.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "pdf_core/job.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/progress.hpp"

namespace vintrelsheaf::panel_message {

// The Run button, or Ctrl+R while the page's tool is idle.
struct Run {
  bool operator==(const Run&) const = default;
};
// The Cancel button, or Ctrl+R while the page's tool runs.
struct Cancel {
  bool operator==(const Cancel&) const = default;
};
// One progress event of the run.
struct Progress {
  pdf_core::ProgressEvent event;
  bool operator==(const Progress&) const = default;
};
// The run's outcome: the operation's result, or its error text.
template <class T>
struct Finished {
  pdf_core::Outcome<T> outcome;
  bool operator==(const Finished&) const = default;
};

// The destination field's whole text after an edit.
struct DestinationEdited {
  std::string text;
  bool operator==(const DestinationEdited&) const = default;
};
// The Browse button beside the destination: the save dialog.
struct BrowseDestination {
  bool operator==(const BrowseDestination&) const = default;
};
// The save dialog's answer; none when it was cancelled.
struct DestinationPicked {
  std::optional<std::filesystem::path> path;
  bool operator==(const DestinationPicked&) const = default;
};
struct ToggleDestinationSection {
  bool operator==(const ToggleDestinationSection&) const = default;
};

struct OverwriteToggled {
  bool overwrite = false;
  bool operator==(const OverwriteToggled&) const = default;
};
struct ToggleAdvanced {
  bool operator==(const ToggleAdvanced&) const = default;
};
// A choice in one of the two output-option lists: list 0 is the compression, any other list the
// PDF version; `index` is the chosen value's position.
struct OutputOptionSelected {
  std::uint8_t list = 0;
  std::uint8_t index = 0;
  bool operator==(const OutputOptionSelected&) const = default;
};

// Applies an output-option choice. An index past the end of its list (no pick list sends one)
// changes nothing.
inline void apply_output_option(pdf_core::Compression& compression, pdf_core::PdfVersion& version,
                                OutputOptionSelected choice) {
  if (choice.list == 0) {
    if (choice.index <= static_cast<std::uint8_t>(pdf_core::Compression::Uncompress))
      compression = static_cast<pdf_core::Compression>(choice.index);
  } else if (choice.index <= static_cast<std::uint8_t>(pdf_core::PdfVersion::V2_0)) {
    version = static_cast<pdf_core::PdfVersion>(choice.index);
  }
}

}  // namespace vintrelsheaf::panel_message
