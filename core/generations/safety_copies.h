#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "commands/error.h"
#include "platform/file_system.h"

namespace talvoris::generations {

// Raw copies made just before a start over, in a new folder of the
// catalogue's backup folder named "pred-novym-heslom-" + stamp + "-" + gen
// (then "-2", "-3", … while the name is taken): the database as it is on
// disk, its log when there is one, and the archive of the old keys. Every
// copy, the new folder and its entry in the backup folder are forced to
// disk. The caller keeps the database from being written meanwhile. A
// failure is "backup" with the system's text in the message.
Status make_safety_copies(platform::FileSystem& files, const std::filesystem::path& catalog_folder,
                          const std::filesystem::path& backups, std::string_view stamp,
                          std::int64_t gen, const std::string& archive_text);

}  // namespace talvoris::generations
