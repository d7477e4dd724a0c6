/*
 * Collects settings changes under one mutex and writes them from a background thread. The save
 * calls merge a change into the waiting batch and raise a counter; the thread swaps the whole
 * batch out, writes it with the lock released, then publishes the counter value it read at the
 * swap. A flush compares the two counters, so it waits only for changes queued before it. The
 * program's writer is registered in an atomic pointer, so that flushing can find it without
 * creating one.
 */
#include "app/settings_writer.hpp"

#include <atomic>
#include <memory>
#include <utility>

#include "app/ini.hpp"
#include "app/settings.hpp"

namespace vintrelsheaf {

namespace {
std::atomic<SettingsWriter*> program_writer{nullptr};
}  // namespace

void SettingsEdits::set_key(std::string section, std::string key, std::string value) {
  for (Key& existing : keys) {
    if (existing.section == section && existing.key == key) {
      existing.value = std::move(value);
      return;
    }
  }
  keys.push_back({std::move(section), std::move(key), std::move(value)});
}

void write_settings_edits(const SettingsEdits& edits) {
  for (const SettingsEdits::Key& key : edits.keys) save_setting(key.section, key.key, key.value);
  if (edits.output) save_output_settings(*edits.output);
}

// The thread member is declared last, so the mutex, the conditions and the counters exist before
// run() first touches them.
SettingsWriter::SettingsWriter(Write write) : write_(std::move(write)), thread_([this] { run(); }) {}

SettingsWriter::~SettingsWriter() {
  SettingsWriter* self = this;
  // Clears the registration only if it names this writer; destroying another instance leaves the
  // program's writer reachable.
  program_writer.compare_exchange_strong(self, nullptr);
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_one();
  thread_.join();
}

void SettingsWriter::save_setting(std::string section, std::string key, std::string value) {
  std::lock_guard lock(mutex_);
  pending_.set_key(std::move(section), std::move(key), std::move(value));
  queued();
}

void SettingsWriter::save_output_settings(OutputSettings output) {
  std::lock_guard lock(mutex_);
  // A refused prefix leaves the file's prefix as it was, so the one still waiting must not be
  // dropped for it: one pass then writes what the two writes in a row would have.
  if (pending_.output && value_fault(output.default_prefix) && !value_fault(pending_.output->default_prefix))
    output.default_prefix = std::move(pending_.output->default_prefix);
  pending_.output = std::move(output);
  queued();
}

void SettingsWriter::queued() {
  ++queued_count_;
  work_.notify_one();
}

void SettingsWriter::flush() {
  std::unique_lock lock(mutex_);
  const std::uint64_t target = queued_count_;
  written_.wait(lock, [&] { return written_count_ >= target; });
}

std::uint64_t SettingsWriter::passes() const {
  std::lock_guard lock(mutex_);
  return passes_;
}

void SettingsWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
    if (pending_.empty()) return;  // stopping, and everything is written
    SettingsEdits edits = std::exchange(pending_, {});
    // Read under the same lock as the swap, so it counts exactly what the batch holds. If a fourth
    // change arrives while three are being written, written_count_ becomes 3 and a flush waiting
    // for 4 sleeps until the next pass.
    const std::uint64_t covered = queued_count_;
    lock.unlock();
    write_(edits);
    lock.lock();
    written_count_ = covered;
    ++passes_;
    written_.notify_all();
  }
}

SettingsWriter& settings_writer() {
  static SettingsWriter writer;
  program_writer.store(&writer);
  return writer;
}

void flush_settings_writes() {
  if (SettingsWriter* writer = program_writer.load()) writer->flush();
}

}  // namespace vintrelsheaf
