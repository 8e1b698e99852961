#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "commands/slot.h"
#include "crypto/keys.h"
#include "keyfile/key_file.h"
#include "state/attempt_limiter.h"
#include "store/database.h"

namespace talvoris {

inline constexpr std::string_view kMainCatalogId = "hlavna";

// The catalogue the commands work on.
struct ActiveCatalog {
  std::string id;
  std::filesystem::path folder;

  friend bool operator==(const ActiveCatalog&, const ActiveCatalog&) = default;
};

namespace state {
class VaultCommit;
}

// The active catalogue and the vault's epoch: a count that every change
// under a running vault command's feet moves on (a catalogue switch, a lock,
// a start over, any new key file), so the command can tell at its commit
// that what it worked on is gone.
struct CatalogState {
  ActiveCatalog active;
  std::uint64_t vault_epoch = 0;
};

// The state all commands share: independent slots, each behind its own lock,
// so a long database operation never blocks a status query. A command that
// holds several takes them in SlotRank order.
struct AppState {
  explicit AppState(ActiveCatalog initial) : catalog(CatalogState{std::move(initial), 0}) {}

  Slot<AttemptLimiter, SlotRank::attempt_limiter> limiter;
  // The master key while the vault is unlocked. Changed only by a commit.
  ReadOnlySlot<std::optional<crypto::MasterKey>, SlotRank::keys, state::VaultCommit> keys;
  // The active catalogue's key file, once read; none while it has none.
  // Changed only by a commit.
  ReadOnlySlot<std::optional<keyfile::KeyFile>, SlotRank::key_file, state::VaultCommit> key_file;
  // The open practice database.
  Slot<std::optional<store::Database>, SlotRank::connection> connection;
  // Changed only by a commit.
  ReadOnlySlot<CatalogState, SlotRank::catalog, state::VaultCommit> catalog;
  // Set while a practice's keys are being made, so that a second set-up
  // (a double click) is refused instead of writing a second key file.
  std::atomic<bool> vault_being_created{false};
};

}  // namespace talvoris
