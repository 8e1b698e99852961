#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "commands/slot.h"
#include "platform/clock.h"

namespace talvoris::files {

// A decrypted copy handed to another program, and the modification time it
// had when last looked at.
struct OpenedCopy {
  std::string file_id;
  std::filesystem::path path;
  std::filesystem::file_time_type seen;
};

// What the file commands remember for the life of the process. Only paths
// the user chose in this process's dialogs are ever read, and only what was
// imported is ever deleted.
struct FileLists {
  // Chosen through files_pick_import: files_read_import may read them.
  std::set<std::filesystem::path> picked_for_reading;
  // Chosen through files_pick or files_pick_import, or reported changed by
  // files_temp_changed: files_import may import them.
  std::set<std::filesystem::path> importable;
  // Imported by files_import: files_delete_original may delete them.
  std::set<std::filesystem::path> imported;
  std::vector<OpenedCopy> opened;
};

struct FilesState {
  Slot<FileLists, SlotRank::file_lists> lists;
};

}  // namespace talvoris::files
