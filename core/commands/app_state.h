#pragma once

#include <filesystem>
#include <string>

#include "commands/slot.h"

namespace talvoris {

// The catalogue the commands work on, and whether it runs in strict mode.
struct ActiveCatalog {
  std::string id;
  std::filesystem::path folder;
  bool strict = false;
};

inline constexpr std::string_view kMainCatalogId = "hlavna";

// The state all commands share: independent slots, each behind its own lock,
// so a long database operation never blocks a status query. Subsystems add
// their slots here as they arrive, each with its rank in SlotRank.
struct AppState {
  explicit AppState(ActiveCatalog initial) : catalog(std::move(initial)) {}

  Slot<ActiveCatalog, SlotRank::catalog> catalog;
};

}  // namespace talvoris
