#include "app/settings_writer.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "app/ini.hpp"
#include "support/shell_fixture.hpp"

namespace vintrelsheaf {
namespace {

using testing::ShellTest;

// A disk that takes as long as the test likes: each pass waits until the test opens the gate.
class SlowDisk {
 public:
  void write(const SettingsEdits& edits) {
    std::unique_lock lock(mutex_);
    passes_.push_back(edits);
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void wait_for_passes(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return passes_.size() >= count; });
  }
  std::vector<SettingsEdits> passes() {
    std::lock_guard lock(mutex_);
    return passes_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<SettingsEdits> passes_;
  bool open_ = false;
};

TEST(SettingsWriter, TypingNeverWaitsForTheDiskAndEachKeyEndsWithItsLastValue) {
  SlowDisk disk;
  SettingsWriter writer([&](const SettingsEdits& e) { disk.write(e); });
  writer.save_setting("appearance", "theme", "Dark");
  disk.wait_for_passes(1);  // the first pass is stuck on the disk now
  // A burst of keystrokes in the prefix field and other changes, all queued at once.
  std::string prefix;
  for (char c : std::string("Invoices_2026_")) {
    prefix += c;
    OutputSettings output;
    output.default_prefix = prefix;
    writer.save_output_settings(output);
  }
  writer.save_setting("appearance", "theme", "Light");
  writer.save_setting("appearance", "language", "es");
  writer.save_setting("appearance", "theme", "Dark");
  disk.open();
  writer.flush();
  const auto passes = disk.passes();
  ASSERT_EQ(passes.size(), 2u) << "what queued while the disk was busy goes in one pass";
  EXPECT_EQ(passes[0].keys, (std::vector<SettingsEdits::Key>{{"appearance", "theme", "Dark"}}));
  const SettingsEdits& second = passes[1];
  EXPECT_EQ(second.keys,
            (std::vector<SettingsEdits::Key>{{"appearance", "theme", "Dark"}, {"appearance", "language", "es"}}));
  ASSERT_TRUE(second.output);
  EXPECT_EQ(second.output->default_prefix, "Invoices_2026_");
  EXPECT_EQ(writer.passes(), 2u);
}

TEST(SettingsWriter, WhatWaitsIsWrittenBeforeTheWriterGoes) {
  std::vector<SettingsEdits> written;
  {
    SettingsWriter writer([&](const SettingsEdits& e) { written.push_back(e); });
    writer.save_setting("advanced", "batch_concurrency", "4");
  }
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.back().keys.back().value, "4");
}

using SettingsFileWriterTest = ShellTest;

TEST_F(SettingsFileWriterTest, ABurstOfEditsEndsWithTheFileHoldingTheLastValues) {
  write_settings("[custom]\nkept=yes\n");
  SettingsWriter writer;
  std::string prefix;
  for (int i = 0; i < 200; ++i) {
    prefix = "p" + std::to_string(i) + "_";
    OutputSettings output;
    output.default_prefix = prefix;
    output.overwrite = i % 2 == 1;
    writer.save_output_settings(output);
    writer.save_setting("appearance", "theme", i % 2 ? "Dark" : "Light");
    writer.save_setting("advanced", "batch_concurrency", std::to_string(i % 8 + 1));
  }
  writer.flush();
  const auto document = read_ini_file(settings_file());
  ASSERT_TRUE(document);
  EXPECT_EQ(document->get("output", "default_prefix"), "p199_");
  EXPECT_EQ(document->get("output", "overwrite"), "true");
  EXPECT_EQ(document->get("appearance", "theme"), "Dark");
  EXPECT_EQ(document->get("advanced", "batch_concurrency"), "8");
  EXPECT_EQ(document->get("custom", "kept"), "yes");
}

// A prefix the file would read back changed is refused when written; when it comes in while a
// saved one still waits, the waiting one is still written, as writing each in turn would do.
// The other output values always end as last set.
TEST_F(SettingsFileWriterTest, ARefusedPrefixQueuedBehindASavedOneKeepsTheSavedOne) {
  struct Case {
    std::vector<std::string> typed;
    std::string saved;
  };
  const std::vector<Case> cases{
      {{"Rep", "Rep "}, "Rep"},
      {{"Rep ", "Rep"}, "Rep"},
      {{"A", "A;", "A;b"}, "A"},
      {{" x"}, "Old_"},
      {{"Rep", "Rep ", "Rep x"}, "Rep x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.back());
    write_settings("[output]\ndefault_prefix=Old_\n");
    SlowDisk disk;
    SettingsWriter writer([&](const SettingsEdits& e) {
      disk.write(e);
      write_settings_edits(e);
    });
    writer.save_setting("appearance", "theme", "Dark");
    disk.wait_for_passes(1);  // what follows queues behind a busy disk
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
      OutputSettings output;
      output.default_prefix = c.typed[i];
      output.overwrite = i + 1 == c.typed.size();
      writer.save_output_settings(output);
    }
    disk.open();
    writer.flush();
    ASSERT_EQ(disk.passes().size(), 2u);
    const auto document = read_ini_file(settings_file());
    ASSERT_TRUE(document);
    EXPECT_EQ(document->get("output", "default_prefix"), c.saved);
    EXPECT_EQ(document->get("output", "overwrite"), "true");
  }
}

}  // namespace
}  // namespace vintrelsheaf
