#pragma once

#include <optional>

#include "commands/command_table.h"
#include "platform/file_lock.h"
#include "platform/paths.h"

namespace talvoris {

inline constexpr std::string_view kInstanceLockName = "spusteny.lock";

// Which process may write the data folder. Written once at start-up and only
// read afterwards.
struct InstanceRecord {
  bool primary = true;
  // Held for the life of the process; the system releases it at exit.
  std::optional<platform::ExclusiveFileLock> lock;
};

// Takes the lock on "spusteny.lock" in the data folder. Only a lock held by
// another process makes this one secondary: a broken or unreachable lock file
// never stops the only instance.
InstanceRecord take_instance_lock(const platform::Paths& paths);

void register_instance_commands(CommandTable& table, const InstanceRecord& instance);

}  // namespace talvoris
