#pragma once
// Settings changes written to the settings file on a thread of their own, so that the window never
// waits on the disk: typing in the prefix field queues a change per keystroke and goes on at once.
// One writer takes the changes in the order they came; when several wait, each key is written with
// its last value only, in one pass. What the file holds after the writer has caught up is exactly
// what the changes made, in order; a failed write is silent, like a write on the spot would be.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/base/types.hpp"

namespace vintrelsheaf {

// The changes waiting for one pass of the writer, each key with its last value.
struct SettingsEdits {
  struct Key {
    std::string section;
    std::string key;
    std::string value;
    bool operator==(const Key&) const = default;
  };
  std::vector<Key> keys;                 // in the order each key was first changed
  std::optional<OutputSettings> output;  // the whole [output] group, as last changed

  bool empty() const { return keys.empty() && !output; }
  void set_key(std::string section, std::string key, std::string value);
};

// Writes one pass of changes to the settings file (save_setting and save_output_settings).
void write_settings_edits(const SettingsEdits& edits);

class SettingsWriter {
 public:
  using Write = std::function<void(const SettingsEdits&)>;

  explicit SettingsWriter(Write write = write_settings_edits);
  // Writes what still waits, then stops the thread.
  ~SettingsWriter();
  SettingsWriter(const SettingsWriter&) = delete;
  SettingsWriter& operator=(const SettingsWriter&) = delete;

  // Queue one change; never waits for the disk.
  void save_setting(std::string section, std::string key, std::string value);
  void save_output_settings(OutputSettings output);

  // Returns once every change queued before the call has been written.
  void flush();

  // How many passes have been written, for tests.
  std::uint64_t passes() const;

 private:
  void run();
  void queued();  // with the lock held

  Write write_;
  mutable std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable written_;
  SettingsEdits pending_;
  std::uint64_t queued_count_ = 0;   // changes queued so far
  std::uint64_t written_count_ = 0;  // changes written so far
  std::uint64_t passes_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

// The program's writer, made at the first change.
SettingsWriter& settings_writer();

// Waits until the program's writer has written every change queued so far; nothing to wait for when
// no change was ever made. Readers of the settings file call it first, so they see the changes.
void flush_settings_writes();

}  // namespace vintrelsheaf
