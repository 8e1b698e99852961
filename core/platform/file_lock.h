#pragma once

#include <filesystem>

namespace talvoris::platform {

// An exclusive, non-waiting lock over a whole file, held until the object is
// destroyed or the process ends.
class ExclusiveFileLock {
 public:
  enum class Outcome { acquired, held_elsewhere, failed };

  // Opens (creating if needed) and locks `file` without waiting.
  static ExclusiveFileLock try_acquire(const std::filesystem::path& file);

  ExclusiveFileLock(ExclusiveFileLock&& other) noexcept;
  ExclusiveFileLock& operator=(ExclusiveFileLock&&) = delete;
  ExclusiveFileLock(const ExclusiveFileLock&) = delete;
  ~ExclusiveFileLock();

  Outcome outcome() const { return outcome_; }

 private:
  ExclusiveFileLock(Outcome outcome, int handle) : outcome_(outcome), handle_(handle) {}

  Outcome outcome_;
  int handle_;  // open only while the lock is held
};

}  // namespace talvoris::platform
