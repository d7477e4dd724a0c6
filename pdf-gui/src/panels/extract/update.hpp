#pragma once
// The Extract page's update: the file-table commands it shares with the other table pages, its
// options, and the run: validated (the page ranges against every file's page count among the
// checks), handed to the core's extraction on an operation thread of its own, followed through
// its progress and reported with the number of files it wrote.

#include <cstdint>
#include <optional>
#include <string>

#include "panels/extract/state.hpp"
#include "pdf_core/extract.hpp"
#include "toolkit/task.hpp"

namespace vintrelsheaf {

toolkit::Task<ExtractMessage> extract_update(ExtractPanel& panel, ExtractMessage message);

// Why Run refuses to start, in the order the checks run (the first that fails): a locked row
// without its password, no rows, a blank output folder, a blank prefix, a page-range text the core
// rejects (its own text), and a range past the end of a file ("extract.range_out_of_bounds"); none
// when the run can start. Ignores whether an earlier run's operation still goes.
std::optional<std::string> extract_refusal(const ExtractPanel& panel);

// The options record a run of the page hands to the core: every row in table order with the
// trimmed page-range text, the trimmed output folder and prefix, a copy of the passwords, the
// page's options and the token of its latest run. The run's progress sender is added on the
// operation thread.
pdf_core::ExtractOptions extract_options(const ExtractPanel& panel);

// The translated "extract.done" line of a run over the page's latest run files that wrote
// `outputs` files.
std::string extract_done_text(const ExtractPanel& panel, std::uint64_t outputs);

}  // namespace vintrelsheaf
