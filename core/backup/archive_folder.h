#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "commands/error.h"
#include "platform/file_system.h"

// A folder of backup archives: the catalogue's backup folder, or the mirror
// folder on a copy target. Every failure carries the code "backup".
namespace talvoris::backup {

struct ArchiveEntry {
  std::string name;
  std::uint64_t size = 0;  // 0 when it cannot be read
};

// The folder's archives sorted by name, oldest first; a missing folder has
// none. Other files are never listed.
Result<std::vector<ArchiveEntry>> list_archives(const std::filesystem::path& folder);

enum class Thinning { none, after_write };

// Writes an archive so that its name only ever holds a complete archive,
// creating the folder with its parents, then removes what interrupted
// writes left behind and, with Thinning::after_write, thins the folder's
// archives, never the one just written. Returns its path.
Result<std::filesystem::path> write_archive(platform::FileSystem& files,
                                            const std::filesystem::path& folder,
                                            std::string_view name, std::string_view contents,
                                            Thinning thinning);

// The text of a listed archive, or kArchiveNotFound.
Result<std::string> read_archive(platform::FileSystem& files, const std::filesystem::path& folder,
                                 std::string_view name);

enum class DiscardBy {
  // `name` must be a listed archive: on this computer, discarding follows
  // the write of that very archive.
  listed_name,
  // A copy target may never have received the archive a discard was asked
  // for while it was disconnected.
  any_name,
};

// Deletes every archive whose name sorts before `name`, byte by byte, and
// counts them. The first failed deletion stops with its error.
Result<std::size_t> discard_before(platform::FileSystem& files,
                                   const std::filesystem::path& folder, std::string_view name,
                                   DiscardBy by);

// A file error of the platform layer as the backup commands report it: code
// "backup" with the system's text.
Error backup_error(const Error& file_error);

}  // namespace talvoris::backup
