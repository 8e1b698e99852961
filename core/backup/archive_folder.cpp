/*
 * Keeps a folder of backup archives. list_archives finds the entries whose names pass
 * is_archive_name and sorts them by name; reading, thinning and discarding work only on that list,
 * and discard_before relies on its ascending order. write_archive writes through replace_file,
 * removes leftover temporary files and, if asked, thins the rest by archives_to_thin. read_archive
 * returns one archive as UTF-8 text. Every failure carries code::backup, and file-system errors
 * carry the system's text.
 */
#include "backup/archive_folder.h"

#include <algorithm>
#include <system_error>

#include "backup/archive_names.h"
#include "backup/backup_messages.h"
#include "backup/retention.h"
#include "commands/error_codes.h"
#include "fileio/replace_file.h"
#include "platform/private_folders.h"
#include "sealing/utf8.h"

namespace talvoris::backup {
namespace fs = std::filesystem;

namespace {

Error system_error(const std::error_code& error) { return Error{code::backup, error.message()}; }

Error invalid_name(std::string_view name) {
  return Error{code::backup, message::invalid_name(name)};
}

// What an interrupted write leaves: our own temporary files
// ("<archive>.XXXXXX.tmp"), and those of the form "." + archive + ".tmp".
bool is_leftover(std::string_view name) {
  constexpr std::string_view kTemp = ".tmp";
  if (!name.ends_with(kTemp)) return false;
  name.remove_suffix(kTemp.size());
  if (name.starts_with('.') && is_archive_name(name.substr(1))) return true;
  constexpr std::size_t kRandomPart = 7;  // "." and six characters
  if (name.size() <= kRandomPart || name[name.size() - kRandomPart] != '.') return false;
  return is_archive_name(name.substr(0, name.size() - kRandomPart));
}

// Directory errors end the scan without a report. The paths are collected first, so nothing is
// removed while the directory is being read.
void remove_leftovers(platform::FileSystem& files, const fs::path& folder) {
  std::error_code error;
  std::vector<fs::path> leftovers;
  for (fs::directory_iterator entries(folder, error), end; !error && entries != end;
       entries.increment(error)) {
    if (is_leftover(entries->path().filename().string())) leftovers.push_back(entries->path());
  }
  // Only tidying: a leftover that stays is removed by the next write.
  for (const auto& leftover : leftovers) (void)files.remove(leftover);
}

Status thin(platform::FileSystem& files, const fs::path& folder, std::string_view just_written) {
  auto archives = list_archives(folder);
  if (!archives) return archives.error();
  std::vector<std::string> names;
  for (const auto& archive : *archives) names.push_back(archive.name);
  for (const auto& name : archives_to_thin(names, just_written)) {
    // The first removal that fails stops thinning and is returned; earlier removals stay done.
    if (auto removed = files.remove(folder / name); !removed) return backup_error(removed.error());
  }
  return success();
}

}  // namespace

Error backup_error(const Error& file_error) {
  return Error{code::backup, std::string(platform::system_text_of(file_error))};
}

Result<std::vector<ArchiveEntry>> list_archives(const fs::path& folder) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  // A missing folder lists as empty rather than failing; any other error from opening it is
  // returned at the end.
  if (error == std::errc::no_such_file_or_directory) return std::vector<ArchiveEntry>{};
  std::vector<ArchiveEntry> archives;
  for (fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
    // Archive names are ASCII, so a name that passes is valid UTF-8 too.
    std::string name = entries->path().filename().string();
    if (!is_archive_name(name)) continue;
    std::error_code unreadable;
    // Entries that are directories are skipped, and a size that cannot be read is listed as 0.
    if (entries->is_directory(unreadable)) continue;
    std::uintmax_t size = entries->file_size(unreadable);
    archives.push_back({std::move(name), unreadable ? 0 : static_cast<std::uint64_t>(size)});
  }
  if (error) return system_error(error);
  std::sort(archives.begin(), archives.end(),
            [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.name < b.name; });
  return archives;
}

Result<fs::path> write_archive(platform::FileSystem& files, const fs::path& folder,
                               std::string_view name, std::string_view contents,
                               Thinning thinning) {
  // The name is checked before the folder is created, so a bad name leaves nothing behind.
  if (!is_archive_name(name)) return invalid_name(name);
  if (auto error = platform::create_private_folders(folder)) return system_error(error);
  fs::path target = folder / name;
  if (auto written = fileio::replace_file(files, target, contents); !written) {
    return backup_error(written.error());
  }
  remove_leftovers(files, folder);
  if (thinning == Thinning::after_write) {
    if (auto thinned = thin(files, folder, name); !thinned) return thinned.error();
  }
  return target;
}

Result<std::string> read_archive(platform::FileSystem& files, const fs::path& folder,
                                 std::string_view name) {
  // Going through the listing means only a non-directory entry with a valid archive name can be
  // read.
  auto archives = list_archives(folder);
  if (!archives) return archives.error();
  auto listed = std::find_if(archives->begin(), archives->end(),
                             [&](const ArchiveEntry& archive) { return archive.name == name; });
  if (listed == archives->end()) return Error{code::backup, std::string(message::kArchiveNotFound)};
  auto text = files.read(folder / listed->name);
  if (!text) return backup_error(text.error());
  // An empty answer from read is reported as not found.
  if (!*text) return Error{code::backup, std::string(message::kArchiveNotFound)};
  if (!sealing::is_utf8(**text)) return Error{code::backup, std::string(message::kArchiveNotText)};
  return std::move(**text);
}

Result<std::size_t> discard_before(platform::FileSystem& files, const fs::path& folder,
                                   std::string_view name, DiscardBy by) {
  if (!is_archive_name(name)) return invalid_name(name);
  auto archives = list_archives(folder);
  if (!archives) return archives.error();
  // With listed_name the name must belong to an existing archive; otherwise any valid name serves
  // as the cut-off.
  if (by == DiscardBy::listed_name &&
      std::none_of(archives->begin(), archives->end(),
                   [&](const ArchiveEntry& archive) { return archive.name == name; })) {
    return Error{code::backup, std::string(message::kDiscardNameUnknown)};
  }
  std::size_t deleted = 0;
  for (const auto& archive : *archives) {
    // The list is sorted, so the loop stops at the first name not below the cut-off: with a, b, c
    // and name b, only a goes and 1 is returned.
    if (archive.name >= name) break;
    if (auto removed = files.remove(folder / archive.name); !removed) {
      // Stops at the first failed removal; the ones already removed stay removed and no count is
      // returned.
      return backup_error(removed.error());
    }
    ++deleted;
  }
  return deleted;
}

}  // namespace talvoris::backup
