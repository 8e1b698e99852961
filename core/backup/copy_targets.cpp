/*
 * Copies backups onto other disks. resolve_target checks a folder the user typed. mirror_write and
 * copy_to first copy every chunk an archive names from the local chunk folder, and only then write
 * the archive, so a failed chunk copy leaves no archive behind. mirror_write also thins the
 * mirror's archives and then tries to collect chunks no remaining archive names. mirror_discard
 * notes the chunks named by archives older than the cut and deletes those archives. It then
 * removes the noted chunks that no remaining archive references.
 */
#include "backup/copy_targets.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "backup/archive_names.h"
#include "backup/backup_messages.h"
#include "backup/chunk_folder.h"
#include "backup/chunk_lists.h"
#include "catalogs/catalog_folders.h"
#include "commands/error_codes.h"

namespace talvoris::backup {
namespace fs = std::filesystem;

namespace {

// One day (86400 s), passed to collect_chunks as the grace for the mirror's chunks.
constexpr std::chrono::seconds kMirrorChunkGrace{86400};

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(kBlanks);
  // For example, "  /x \t" gives first 2 and last 3, and so the view "/x".
  return text.substr(first, last - first + 1);
}

// Runs before anything is copied, so a bad archive name writes nothing.
Status check_name(std::string_view name) {
  if (!is_archive_name(name)) return Error{code::backup, message::invalid_name(name)};
  return success();
}

bool is_folder(const fs::path& path) {
  std::error_code error;
  // The error overload makes an unreachable path count as "not a folder" instead of throwing.
  return fs::is_directory(path, error);
}

// The destination already holds the chunk when its file is complete, judged
// by the local chunk's size. Without a local chunk to compare with, any file
// of that name counts, as there is nothing better to copy anyway.
bool already_copied(const fs::path& local, const fs::path& destination) {
  std::error_code error;
  std::uintmax_t size = fs::file_size(local, error);
  // The local size cannot be read here, so the mere presence of the destination file decides.
  if (error) return fs::exists(destination, error);
  return looks_complete(destination, size);
}

// Every chunk the archive names, so a copy never holds an archive whose
// chunks are missing. The first failure stops; what was copied stays.
Status copy_chunks(platform::FileSystem& files, const LocalBackups& local,
                   const fs::path& destination_folder, std::string_view archive_text) {
  const fs::path local_chunks = local.folder / catalogs::kChunkFolderName;
  // A name listed twice is copied once; on the second visit already_copied finds the complete
  // copy.
  for (const auto& name : chunk_list_of(archive_text)) {
    // Names are checked before they become paths, so "../../x" is refused.
    if (!is_chunk_name(name)) return Error{code::backup, message::invalid_name(name)};
    if (already_copied(chunk_file(local_chunks, name), chunk_file(destination_folder, name))) {
      continue;
    }
    auto blob = read_chunk_file(files, local_chunks, name);
    // A read failure and a missing local file give the same message; chunks copied earlier in the
    // loop stay.
    if (!blob || !*blob) return Error{code::backup, std::string(message::kLocalChunkMissing)};
    if (auto written = write_chunk_file(files, destination_folder, name, **blob); !written) {
      return written;
    }
  }
  return success();
}

}  // namespace

Result<fs::path> resolve_target(std::string_view dir, std::string_view path_message) {
  std::string_view folder = trimmed(dir);
  // Only a leading '/' counts as absolute, so "E:\", UNC paths, relative paths and blank input all
  // get `path_message`.
  if (folder.empty() || !folder.starts_with('/')) {
    return Error{code::path, std::string(path_message)};
  }
  fs::path target{std::string(folder)};
  // A path that does not exist, or is not a directory, counts as a disk that is not connected.
  if (!is_folder(target)) return Error{code::unavailable, std::string(message::kTargetUnavailable)};
  return target;
}

fs::path mirror_folder(const fs::path& target, std::string_view catalog_id) {
  return target / catalogs::backup_folder_below_documents(catalog_id);
}

Result<fs::path> mirror_write(platform::FileSystem& files, const LocalBackups& local,
                              const fs::path& mirror, std::string_view name,
                              std::string_view contents, std::chrono::system_clock::time_point now) {
  // The name is checked before any chunk is copied.
  if (auto checked = check_name(name); !checked) return checked.error();
  const fs::path chunks = mirror / catalogs::kChunkFolderName;
  // Chunks go first; if any fails, the archive is never written.
  if (auto copied = copy_chunks(files, local, chunks, contents); !copied) return copied.error();
  auto written = write_archive(files, mirror, name, contents, Thinning::after_write);
  if (!written) return written;
  // Tidying only: chunks left over now are removed by a later write.
  if (auto referenced = referenced_chunks(files, mirror)) {
    (void)collect_chunks(files, chunks, *referenced, kMirrorChunkGrace, now);
  }
  return written;
}

Result<std::vector<ArchiveEntry>> mirror_list(const fs::path& mirror) {
  // A missing mirror folder means nothing was mirrored yet, so the result is an empty list rather
  // than an error.
  if (!is_folder(mirror)) return std::vector<ArchiveEntry>{};
  auto archives = list_archives(mirror);
  if (!archives) return archives;
  // The scan in mirror_discard stops at the first name not older, so list_archives yields oldest
  // first; reversing gives newest first.
  std::reverse(archives->begin(), archives->end());
  return archives;
}

Result<std::size_t> mirror_discard(platform::FileSystem& files, const fs::path& mirror,
                                   std::string_view name) {
  if (auto checked = check_name(name); !checked) return checked.error();
  // With no mirror folder there is nothing to delete, so the count is 0.
  if (!is_folder(mirror)) return std::size_t{0};
  auto archives = list_archives(mirror);
  if (!archives) return archives.error();
  std::set<std::string> candidates;
  for (const auto& archive : *archives) {
    // The list runs oldest first. For a cut at "...12-13-0900", an archive stamped 12-12 is read
    // and one stamped 12-13-1030 stops the scan.
    if (archive.name >= name) break;
    auto text = files.read(mirror / archive.name);
    // Every older archive is read before anything is deleted, so a read failure deletes nothing.
    if (!text) return backup_error(text.error());
    if (!*text) continue;
    for (auto& chunk : chunk_list_of(**text)) candidates.insert(std::move(chunk));
  }
  auto deleted = discard_before(files, mirror, name, DiscardBy::any_name);
  // Without candidate chunks there is nothing to check, so the archive count is returned as is.
  if (!deleted || candidates.empty()) return deleted;

  // This is computed after the deletion, so chunks still named by remaining archives are kept. A
  // failure here returns after the archives are already gone.
  auto referenced = referenced_chunks(files, mirror);
  if (!referenced) return referenced.error();
  const fs::path chunks = mirror / catalogs::kChunkFolderName;
  for (const auto& candidate : candidates) {
    // Invalid names are skipped rather than turned into file paths.
    if (!is_chunk_name(candidate) || referenced->contains(candidate)) continue;
    if (auto removed = files.remove(chunk_file(chunks, candidate)); !removed) {
      return backup_error(removed.error());
    }
  }
  return deleted;
}

Result<fs::path> copy_to(platform::FileSystem& files, const LocalBackups& local,
                         const fs::path& target, std::string_view name, std::string_view contents) {
  if (auto checked = check_name(name); !checked) return checked.error();
  if (auto copied = copy_chunks(files, local, target / catalogs::kChunkFolderName, contents); !copied) {
    return copied.error();
  }
  // No thinning takes place, so earlier copies in the target stay beside the new one.
  return write_archive(files, target, name, contents, Thinning::none);
}

}  // namespace talvoris::backup
