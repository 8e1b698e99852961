#pragma once

#include <atomic>

namespace talvoris::dictation {

// Takes an atomic flag for one piece of work that must not run twice at
// once, and clears it again on every way out.
class BusyFlag {
 public:
  explicit BusyFlag(std::atomic<bool>& flag) : flag_(flag), taken_(!flag.exchange(true)) {}
  ~BusyFlag() {
    if (taken_) flag_.store(false);
  }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;

  // False when the work was already running.
  bool taken() const { return taken_; }

 private:
  std::atomic<bool>& flag_;
  bool taken_;
};

}  // namespace talvoris::dictation
