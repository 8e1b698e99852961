#pragma once

#include <optional>

#include "commands/command_table.h"
#include "commands/slot.h"
#include "platform/random.h"
#include "state/app_state.h"
#include "store/database.h"

namespace talvoris::scratch {

// A throw-away encrypted database in memory, for trying out a restore
// without touching the practice. Its lock is never held together with the
// practice database's.
struct ScratchState {
  Slot<std::optional<store::Database>, SlotRank::scratch> database;
};

struct ScratchServices {
  AppState& state;
  ScratchState& scratch;
  platform::Random& random;
};

// scratch_open, scratch_exec, scratch_run, scratch_all, scratch_close.
// `services` must outlive the table.
void register_scratch_commands(CommandTable& table, ScratchServices& services);

}  // namespace talvoris::scratch
