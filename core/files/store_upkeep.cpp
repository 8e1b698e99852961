/*
 * Deletes chunk files in the store folder that no `files` row references, in two ways: by an
 * explicit list of names, or by sweeping the whole folder. Both functions call referenced_chunks
 * first and return its error before touching any file. The sweep builds its full list of victims
 * before it deletes anything, and it takes the current time only from the injected clock.
 */
#include "files/store_upkeep.h"

#include <chrono>
#include <filesystem>

#include "commands/vault_errors.h"
#include "files/file_records.h"

namespace talvoris::files {
namespace {

namespace fs = std::filesystem;

// Files younger than this are spared by a sweep made outside start-up.
constexpr auto kYoungestGarbage = std::chrono::hours(1);

// A temp file is a candidate whatever its stem; for example "abc" plus the chunk extension is a
// candidate only when "abc" is not in `referenced`.
bool is_candidate(std::string_view name, const std::set<std::string>& referenced) {
  if (name.ends_with(ChunkStore::kTempExtension)) return true;
  if (!name.ends_with(ChunkStore::kChunkExtension)) return false;
  name.remove_suffix(ChunkStore::kChunkExtension.size());
  return !referenced.contains(std::string(name));
}

// If the modification time cannot be read, the file counts as young and is kept.
bool old_enough(const fs::path& file, const platform::Clock& clock) {
  std::error_code error;
  auto modified = fs::last_write_time(file, error);
  if (error) return false;
  // The file time is converted to a system time so it can be compared with the clock's wall time.
  auto modified_wall = std::chrono::file_clock::to_sys(modified);
  auto now = clock.wall();
  // With the one-hour threshold, a file modified 30 minutes ago is kept and one modified 2 hours
  // ago goes; a future time counts as old.
  return modified_wall > now || now - modified_wall >= kYoungestGarbage;
}

}  // namespace

// Every name is checked through path_of before any deletion, so one bad name fails the whole call
// with nothing removed; the count includes only removals that report a file was present.
Result<std::uint64_t> forget_chunks(AppState& state, ChunkStore& store,
                                    const std::vector<std::string>& names) {
  auto referenced = referenced_chunks(state);
  if (!referenced) return referenced.error();
  for (const auto& name : names) {
    if (auto path = store.path_of(name); !path) return path.error();
  }
  std::uint64_t deleted = 0;
  for (const auto& name : names) {
    if (referenced->contains(name)) continue;
    auto removed = store.remove(name);
    if (!removed) return removed.error();
    if (*removed) ++deleted;
  }
  return deleted;
}

Result<std::uint64_t> collect_garbage(AppState& state, ChunkStore& store,
                                      const platform::Clock& clock, bool startup) {
  auto referenced = referenced_chunks(state);
  if (!referenced) return referenced.error();
  std::error_code error;
  // A missing store folder means nothing to collect, so the result is 0 rather than an error.
  if (!fs::is_directory(store.folder(), error)) return 0;
  std::vector<fs::path> doomed;
  // Victims are collected first and deleted afterwards, so removals never happen while the
  // directory is still being iterated.
  for (const auto& entry : fs::directory_iterator(store.folder(), error)) {
    // Symlinks and anything that is not a regular file are never touched.
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
    if (!is_candidate(entry.path().filename().string(), *referenced)) continue;
    if (startup || old_enough(entry.path(), clock)) doomed.push_back(entry.path());
  }
  if (error) return vault_error(VaultError::file_error, error.message());
  std::uint64_t deleted = 0;
  for (const auto& file : doomed) {
    // A remove that reports nothing removed and no error does not stop the sweep.
    if (!fs::remove(file, error) && error) return vault_error(VaultError::file_error, error.message());
    ++deleted;
  }
  return deleted;
}

}  // namespace talvoris::files
