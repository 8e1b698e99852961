#pragma once

#include <filesystem>

#include "commands/error.h"

namespace talvoris::catalogs {

// Removes a catalogue's data: in its folder the database and its companions,
// the key file with its copies and old-generation archives, and the file
// store; in its backup folder the archives, the chunk folder and the safety
// copies made before a start over; for any catalogue but the main one, then
// both folders themselves. Missing files are fine; the first other failure
// stops the removal ("path"). Symbolic links are removed, never followed.
Status delete_catalog_data(const std::filesystem::path& catalog_folder,
                           const std::filesystem::path& backup_folder, bool is_main);

}  // namespace talvoris::catalogs
