#pragma once

#include <filesystem>
#include <string_view>

#include "commands/error.h"
#include "platform/file_system.h"

namespace talvoris::catalogs {

// Removes catalogue `id`'s data: in its folder the database and its
// companions, the key file with its copies and old-generation archives, and
// the file store; in its backup folder the archives, the chunk folder and
// the safety copies made before a start over; for any catalogue but the main
// one, then both folders themselves. Missing files are fine; the first other
// failure stops the removal ("path"). No link is followed: a catalogue or
// backup folder that is a link loses only the link.
Status delete_catalog_data(platform::FileSystem& files, const std::filesystem::path& data_folder,
                           const std::filesystem::path& documents_folder, std::string_view id);

}  // namespace talvoris::catalogs
