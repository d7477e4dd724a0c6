#pragma once
// The Mix page's update: the file-table commands it shares with the other table pages, the pace
// and reverse cells, the destination and output options, and the run: validated, handed to the
// core's mix on an operation thread of its own, followed through its progress and reported with
// its summary line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "panels/mix/state.hpp"
#include "pdf_core/mix.hpp"
#include "toolkit/task.hpp"

namespace vintrelsheaf {

toolkit::Task<MixMessage> mix_update(MixPanel& panel, MixMessage message);

// The pace a pace cell's text gives: the number it reads as (white space around it, an optional
// "+", digits, at most 4294967295) when that is at least 2, else 1.
std::uint32_t pace_from_text(std::string_view text);

// The options record a run of the page hands to the core: the rows in table order with their page
// ranges, paces and directions, the destination as typed, a copy of the passwords, the output
// options and the token of its latest run. The run's progress sender is added on the operation
// thread.
pdf_core::MixOptions mix_options(const MixPanel& panel);

// The Mix run on its operation thread. A row that was added locked while its password was already
// stored (the file added again after its table was cleared) holds no page count, and the core takes
// an input's pages from its row; such rows are counted first, with their stored passwords, so that
// they give their pages like any unlocked row.
void run_mix_counting_locked_rows(pdf_core::MixOptions options, pdf_core::ProgressSender progress,
                                  pdf_core::OutcomeSender<std::uint32_t> outcome, pdf_core::RunFlag run_flag);

// The translated "mix.done" line of a mix that wrote `pages` pages into the latest run's
// destination.
std::string mix_done_text(const MixPanel& panel, std::uint32_t pages);

}  // namespace vintrelsheaf
