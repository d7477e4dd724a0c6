/*
 * Spreads an indexed loop over the calling thread and helpers from the toolkit's blocking pool,
 * and supplies the translated text that answers for a job that gave no result.
 */
#include "widgets/blocking_task.hpp"

#include <utility>

#include "main/translation/translations.hpp"
#include "pdf_core/parallel.hpp"
#include "toolkit/thread_pool.hpp"

namespace vintrelsheaf {

std::string task_cancelled_text() { return tr("progress.task_cancelled"); }

void for_each_index_in_parallel(std::size_t count, std::size_t threads,
                                const std::function<void(std::size_t)>& work) {
  // The lambda borrows `work` by reference, so this call must not return while an index is still
  // being worked on.
  pdf_core::parallel_for(count,
                         [&](std::size_t i) {
                           try {
                             work(i);
                           } catch (...) {
                             // A call that throws ends as if it had returned; the others go on.
                           }
                         },
                         {.threads = threads, .submit = [](std::function<void()> helper) {
                            toolkit::blocking_pool().submit(std::move(helper));
                          }});
}

}  // namespace vintrelsheaf
