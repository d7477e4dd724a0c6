#include "app/boot.hpp"

#include <utility>

#include "app/base/theme_palette.hpp"
#include "app/settings.hpp"
#include "main/translation/translations.hpp"
#include "pdf_core/batch.hpp"

namespace vintrelsheaf {

App boot_app(AboutPanel about) {
  // The panels take the output defaults as the file holds them; the settings record reads every
  // value once more, each on its own, so an unreadable value leaves only itself at its default.
  const OutputSettings output = load_output_settings();
  AppSettings settings = load_app_settings();
  pdf_core::set_batch_worker_limit(settings.batch_concurrency.workers ? *settings.batch_concurrency.workers : 0);
  set_locale(settings.language);
  set_theme(settings.theme);
  return initial_app(std::move(settings), output, std::move(about));
}

}  // namespace vintrelsheaf
