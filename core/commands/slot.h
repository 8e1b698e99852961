#pragma once

#include <exception>
#include <mutex>
#include <utility>

#include "commands/error.h"
#include "commands/error_codes.h"
#include "commands/messages.h"

namespace talvoris {

// The fixed order in which a command may hold several slots at once. Taking a
// slot while holding one of the same or a later rank would risk a deadlock
// with a command that takes them the right way round.
enum class SlotRank : unsigned {
  attempt_limiter = 0,
  keys = 1,
  key_file = 2,
  connection = 3,
  catalog = 4,
  // Never held with another slot.
  scratch = 5,
  // Never held with another slot.
  dictation_model = 6,
  // Never held with another slot.
  export_target = 7,
  // The file commands' lists of picked, imported and opened files. Never
  // held with another slot.
  file_lists = 8,
  // The loaded text-recognition engine. Never held with another slot.
  ocr_engine = 9,
};

namespace slot_order {
// Aborts on a rank taken out of order: a programming error that must not ship.
void enter(SlotRank rank);
void leave(SlotRank rank);
}  // namespace slot_order

// One piece of shared state behind its own mutex. std::mutex does not poison,
// so the guard does: when an exception leaves a scope that holds the slot,
// the slot is marked, the next locker gets "Vnútorná chyba (zámok)." once,
// and the call after that works again.
template <typename T, SlotRank Rank>
class Slot {
 public:
  class Guard {
   public:
    Guard(Guard&& other) noexcept
        : slot_(std::exchange(other.slot_, nullptr)),
          lock_(std::move(other.lock_)),
          exceptions_(other.exceptions_) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Guard& operator=(Guard&&) = delete;

    ~Guard() {
      if (slot_ == nullptr) return;
      if (std::uncaught_exceptions() > exceptions_) slot_->poisoned_ = true;
      slot_order::leave(Rank);
    }

    T& operator*() const { return slot_->value_; }
    T* operator->() const { return &slot_->value_; }

   private:
    friend class Slot;
    Guard(Slot& slot, std::unique_lock<std::mutex> lock)
        : slot_(&slot), lock_(std::move(lock)), exceptions_(std::uncaught_exceptions()) {
      slot_order::enter(Rank);
    }

    Slot* slot_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;
  };

  Slot() = default;
  explicit Slot(T initial) : value_(std::move(initial)) {}
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

  Result<Guard> lock() {
    std::unique_lock lock(mutex_);
    if (poisoned_) {
      poisoned_ = false;
      return Error{code::other, std::string(message::kPoisonedLock)};
    }
    return Guard(*this, std::move(lock));
  }

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  T value_{};
};

// A slot every command may read but only `Writer` may change. The vault's
// state is kept in such slots: its only writer checks, under the slots, that
// what a change was based on still holds, so no command can install state
// beside it.
template <typename T, SlotRank Rank, typename Writer>
class ReadOnlySlot {
 public:
  class Reader {
   public:
    const T& operator*() const { return *guard_; }
    const T* operator->() const { return &*guard_; }

   private:
    friend class ReadOnlySlot;
    explicit Reader(typename Slot<T, Rank>::Guard guard) : guard_(std::move(guard)) {}
    typename Slot<T, Rank>::Guard guard_;
  };

  ReadOnlySlot() = default;
  explicit ReadOnlySlot(T initial) : slot_(std::move(initial)) {}

  Result<Reader> lock() {
    auto guard = slot_.lock();
    if (!guard) return guard.error();
    return Reader(std::move(*guard));
  }

 private:
  friend Writer;
  Slot<T, Rank>& writable() { return slot_; }

  Slot<T, Rank> slot_;
};

}  // namespace talvoris
