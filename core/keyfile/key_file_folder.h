#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "commands/error.h"
#include "keyfile/key_file.h"
#include "platform/file_system.h"

namespace talvoris::keyfile {

inline constexpr std::string_view kKeyFileName = "kluce.json";
inline constexpr std::string_view kKeyFileBackupName = "kluce.bak";

// The key file of the catalogue in `folder`, or none when the catalogue is not
// initialised. A file that cannot be read is a file error; one that breaks a
// rule is damaged.
Result<std::optional<KeyFile>> load_key_file(platform::FileSystem& files,
                                             const std::filesystem::path& folder);

// Replaces the backup copy first and "kluce.json" second, each atomically, so
// at every moment at least one of the two holds a complete key file. The first
// failing step ends the save with its file error.
Status save_key_file(platform::FileSystem& files, const std::filesystem::path& folder,
                     const KeyFile& key_file);

// Brings the backup copy up to date with "kluce.json" when they differ. Meant
// for after a successful unlock; every failure is ignored, since the key file
// itself is fine.
void refresh_backup_copy(platform::FileSystem& files, const std::filesystem::path& folder);

}  // namespace talvoris::keyfile
