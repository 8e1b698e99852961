#pragma once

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

// The state all commands share: independent slots, each behind its own lock,
// so a long database operation never blocks a status query. A command that
// holds several takes them in SlotRank order.
struct AppState {
  explicit AppState(ActiveCatalog initial) : catalog(std::move(initial)) {}

  Slot<AttemptLimiter, SlotRank::attempt_limiter> limiter;
  // The master key while the vault is unlocked.
  Slot<std::optional<crypto::MasterKey>, SlotRank::keys> keys;
  // The active catalogue's key file, once read; none while it has none.
  Slot<std::optional<keyfile::KeyFile>, SlotRank::key_file> key_file;
  // The open practice database.
  Slot<std::optional<store::Database>, SlotRank::connection> connection;
  Slot<ActiveCatalog, SlotRank::catalog> catalog;
};

}  // namespace talvoris
