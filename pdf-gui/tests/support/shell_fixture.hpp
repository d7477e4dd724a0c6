// The shell's state for tests: an App as the boot step builds it, with the settings file in a
// fresh folder of the test's own and the process-wide values put back afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_state.hpp"
#include "app/base/theme_palette.hpp"
#include "app/boot.hpp"
#include "app/settings.hpp"
#include "app/settings_writer.hpp"
#include "main/translation/translations.hpp"
#include "pdf_core/batch.hpp"

namespace vintrelsheaf::testing {

inline AboutPanel test_about_panel() {
  return AboutPanel{*toolkit::ImageHandle::from_rgba(1, 1, std::vector<std::uint8_t>(4, 0))};
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vintrelsheaf-shell-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    override_settings_directory(directory_);
  }
  void TearDown() override {
    flush_settings_writes();
    override_settings_directory(std::nullopt);
    set_locale(Language::English);
    set_theme(Theme::Light);
    pdf_core::set_batch_worker_limit(0);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  std::filesystem::path settings_file() const { return directory_ / "settings.ini"; }
  void write_settings(const std::string& text) const { std::ofstream(settings_file(), std::ios::binary) << text; }
  // The settings file once every change queued so far is written.
  std::string written_settings() const {
    flush_settings_writes();
    std::ifstream in(settings_file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  App booted() const { return boot_app(test_about_panel()); }

  std::filesystem::path directory_;
};

}  // namespace vintrelsheaf::testing
