#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>
#include <vector>

#include "backup/archive_folder.h"
#include "commands/error.h"
#include "platform/file_system.h"

// Copies of backups on other disks: mirror folders on copy targets, kept
// like the backup folder, and copies saved by hand. Archives and chunks are
// copied byte for byte from this computer's backup folder.
namespace talvoris::backup {

// The folder the user typed, trimmed: it must be absolute (starting with
// "/") and an existing folder, links followed. `path_message` is the
// command's own wording of the first rule.
Result<std::filesystem::path> resolve_target(std::string_view dir, std::string_view path_message);

// Where one catalogue's archives go on a target: below it, the same folders
// as below the documents folder.
std::filesystem::path mirror_folder(const std::filesystem::path& target,
                                    std::string_view catalog_id);

// The backup folder of this computer, the source of every chunk copied.
struct LocalBackups {
  std::filesystem::path folder;
};

// Copies the archive's chunks, then writes and thins the archive in the
// mirror folder, then removes the mirror's chunks no archive there needs any
// more (at least a day old; a failure there is ignored). Returns the path.
Result<std::filesystem::path> mirror_write(platform::FileSystem& files, const LocalBackups& local,
                                           const std::filesystem::path& mirror,
                                           std::string_view name, std::string_view contents,
                                           std::chrono::system_clock::time_point now);

// The mirror folder's archives, newest first; none where it does not exist.
Result<std::vector<ArchiveEntry>> mirror_list(const std::filesystem::path& mirror);

// Deletes the mirror's archives before `name` and the chunks only they
// named; returns how many archives went.
Result<std::size_t> mirror_discard(platform::FileSystem& files,
                                   const std::filesystem::path& mirror, std::string_view name);

// Copies the archive's chunks into the target's "kusky", then the archive
// into the target itself; earlier copies there stay. Returns the path.
Result<std::filesystem::path> copy_to(platform::FileSystem& files, const LocalBackups& local,
                                      const std::filesystem::path& target, std::string_view name,
                                      std::string_view contents);

}  // namespace talvoris::backup
