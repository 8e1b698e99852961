#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "backup/chunk_format.h"
#include "commands/error.h"
#include "platform/file_system.h"
#include "platform/random.h"

// The chunk folder ("kusky") beside a folder of archives: one file per chunk,
// the chunk's name with the extension "ksb". Every failure carries the code
// "backup".
namespace talvoris::backup {

// The chunk file of a name already checked with is_chunk_name.
std::filesystem::path chunk_file(const std::filesystem::path& chunk_folder, std::string_view name);

// Whether `file` holds a chunk of `expected_size` bytes: the size and the
// magic are checked, not the content. A file cut short by a crash or a full
// disk fails this and is written again.
bool looks_complete(const std::filesystem::path& file, std::uint64_t expected_size);

// A chunk put into the chunk folder, and whether it had to be written.
struct PutChunk {
  std::string name;
  bool written = false;
};

// Seals `plaintext` into the chunk folder (created if missing) unless a
// complete chunk of its name is there already.
Result<PutChunk> put_chunk(platform::FileSystem& files,
                              const std::filesystem::path& chunk_folder, const ChunkKeys& keys,
                              std::span<const std::uint8_t> plaintext, platform::Random& random);

// Writes a chunk file's bytes under its name so that the name never holds
// part of a chunk.
Status write_chunk_file(platform::FileSystem& files, const std::filesystem::path& chunk_folder,
                        std::string_view name, std::string_view blob);

// The bytes of a chunk file; none when there is no such file. A name that is
// not a chunk name is refused.
Result<std::optional<std::string>> read_chunk_file(platform::FileSystem& files,
                                                   const std::filesystem::path& chunk_folder,
                                                   std::string_view name);

// The names, in their order, that have no chunk file (invalid names too).
std::vector<std::string> missing_chunks(const std::filesystem::path& chunk_folder,
                                        const std::vector<std::string>& names);

// The size of each name's chunk file, 0 when missing or not a chunk name.
std::vector<std::uint64_t> chunk_sizes(const std::filesystem::path& chunk_folder,
                                       const std::vector<std::string>& names);

// Deletes the chunk files no name in `referenced` names, and leftovers of
// interrupted chunk writes, once their modification time is at least
// `minimum_age` before `now` (or after it: a clock set back must not keep
// them forever). Returns how many went; the first failed deletion stops.
Result<std::size_t> collect_chunks(platform::FileSystem& files,
                                   const std::filesystem::path& chunk_folder,
                                   const std::set<std::string>& referenced,
                                   std::chrono::seconds minimum_age,
                                   std::chrono::system_clock::time_point now);

}  // namespace talvoris::backup
