#pragma once

#include <mutex>

#include "commands/event_sink.h"
#include "platform/paths.h"
#include "vault/vault_services.h"

namespace talvoris::backup {

// What the backup commands work with.
struct BackupServices {
  vault::VaultServices& vault;
  const platform::Paths& paths;
  // "files-backup-progress" while files go into backup chunks.
  EventSink& events;
  // Commands that write or delete in a backup or mirror folder run one at a
  // time, so a thinning never races a write and a chunk collection never
  // sees half of a discard.
  std::mutex folder_changes;
};

}  // namespace talvoris::backup
