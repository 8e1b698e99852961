/*
 * Keeps the chunk folder, one file per chunk named by its chunk name and the extension. put_chunk
 * names a piece and, if looks_complete finds a file of the right size and magic under that name,
 * returns without sealing. Otherwise it seals and hands the bytes to write_chunk_file, which
 * checks the name, creates the folder and replaces the file. The queries refuse or zero out
 * invalid names before building a path. collect_chunks lists candidates first and deletes
 * afterwards.
 */
#include "backup/chunk_folder.h"

#include <array>
#include <fstream>
#include <system_error>

#include "backup/archive_folder.h"
#include "backup/backup_messages.h"
#include "commands/error_codes.h"
#include "fileio/replace_file.h"
#include "platform/private_folders.h"

namespace talvoris::backup {
namespace fs = std::filesystem;

namespace {

Error invalid_name(std::string_view name) {
  return Error{code::backup, message::invalid_name(name)};
}

// "<name>.ksb.XXXXXX.tmp" from our atomic replace, or "<name>.ksb.tmp".
bool is_leftover(std::string_view file_name) {
  // Accepts a 64-character chunk name, the extension, then either nothing or a dot and six
  // characters, then ".tmp". For name + ".ksb.Q1w2E3.tmp" the part after ".ksb" is ".Q1w2E3",
  // seven characters. The size check keeps both substr calls in range.
  constexpr std::string_view kTemp = ".tmp";
  if (!file_name.ends_with(kTemp) || file_name.size() < 64 + kChunkExtension.size()) return false;
  std::string_view name = file_name.substr(0, 64);
  std::string_view rest = file_name.substr(64, file_name.size() - 64 - kTemp.size());
  if (!is_chunk_name(name) || !rest.starts_with(kChunkExtension)) return false;
  rest.remove_prefix(kChunkExtension.size());
  return rest.empty() || (rest.size() == 7 && rest[0] == '.');
}

// The chunk name of a chunk file's name, or none.
std::optional<std::string_view> chunk_of(std::string_view file_name) {
  // Only 64 characters plus the extension can be a chunk file; anything else, as "readme.txt",
  // yields none and is never collected.
  if (file_name.size() != 64 + kChunkExtension.size() || !file_name.ends_with(kChunkExtension)) {
    return std::nullopt;
  }
  std::string_view name = file_name.substr(0, 64);
  if (!is_chunk_name(name)) return std::nullopt;
  return name;
}

bool old_enough(const fs::path& file, std::chrono::seconds minimum_age,
                std::chrono::system_clock::time_point now) {
  std::error_code error;
  auto written = fs::last_write_time(file, error);
  // A file whose time cannot be read is left for the next collection.
  if (error) return false;
  // A time after `now` counts as old enough. With a 24h minimum, files dated 25h ago or 2h ahead
  // go, and one 1h old stays.
  auto at = std::chrono::file_clock::to_sys(written);
  return at > now || now - at >= minimum_age;
}

}  // namespace

fs::path chunk_file(const fs::path& chunk_folder, std::string_view name) {
  return chunk_folder / (std::string(name) + std::string(kChunkExtension));
}

bool looks_complete(const fs::path& file, std::uint64_t expected_size) {
  std::error_code error;
  // A missing file, a wrong size or a failed size read all mean incomplete, so only files of the
  // right length are read for their magic.
  if (!fs::is_regular_file(file, error) || fs::file_size(file, error) != expected_size || error) {
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::array<char, kChunkMagic.size()> magic{};
  in.read(magic.data(), magic.size());
  return in && std::string_view(magic.data(), magic.size()) == kChunkMagic;
}

Status write_chunk_file(platform::FileSystem& files, const fs::path& chunk_folder,
                        std::string_view name, std::string_view blob) {
  if (!is_chunk_name(name)) return invalid_name(name);
  if (auto error = platform::create_private_folders(chunk_folder)) {
    return Error{code::backup, error.message()};
  }
  if (auto written = fileio::replace_file(files, chunk_file(chunk_folder, name), blob); !written) {
    return backup_error(written.error());
  }
  return success();
}

Result<PutChunk> put_chunk(platform::FileSystem& files, const fs::path& chunk_folder,
                           const ChunkKeys& keys, std::span<const std::uint8_t> plaintext,
                           platform::Random& random) {
  std::string name = keys.name_of(plaintext);
  // The expected length is the piece plus 32 bytes of overhead, 35 for a 3-byte piece; a match
  // returns written false without drawing a nonce or writing.
  if (looks_complete(chunk_file(chunk_folder, name), plaintext.size() + kChunkOverhead)) {
    return PutChunk{std::move(name), false};
  }
  auto blob = keys.seal(name, plaintext, random);
  if (!blob) return blob.error();
  if (auto written = write_chunk_file(files, chunk_folder, name, *blob); !written) {
    return written.error();
  }
  return PutChunk{std::move(name), true};
}

Result<std::optional<std::string>> read_chunk_file(platform::FileSystem& files,
                                                   const fs::path& chunk_folder,
                                                   std::string_view name) {
  // A name like "../kusky/" plus a chunk name is refused here, so nothing outside the folder is
  // read.
  if (!is_chunk_name(name)) return invalid_name(name);
  auto blob = files.read(chunk_file(chunk_folder, name));
  if (!blob) return backup_error(blob.error());
  return std::move(*blob);
}

std::vector<std::string> missing_chunks(const fs::path& chunk_folder,
                                        const std::vector<std::string>& names) {
  std::vector<std::string> missing;
  for (const auto& name : names) {
    std::error_code error;
    // A failed existence check counts as missing; every entry is tested, so a name given twice can
    // appear twice.
    if (!is_chunk_name(name) || !fs::exists(chunk_file(chunk_folder, name), error)) {
      missing.push_back(name);
    }
  }
  return missing;
}

std::vector<std::uint64_t> chunk_sizes(const fs::path& chunk_folder,
                                       const std::vector<std::string>& names) {
  std::vector<std::uint64_t> sizes;
  for (const auto& name : names) {
    std::error_code error;
    // An invalid name skips file_size and leaves `error` clear, giving 0; a missing file sets
    // `error`, also giving 0.
    std::uintmax_t size = is_chunk_name(name) ? fs::file_size(chunk_file(chunk_folder, name), error) : 0;
    sizes.push_back(error ? 0 : static_cast<std::uint64_t>(size));
  }
  return sizes;
}

Result<std::size_t> collect_chunks(platform::FileSystem& files, const fs::path& chunk_folder,
                                   const std::set<std::string>& referenced,
                                   std::chrono::seconds minimum_age,
                                   std::chrono::system_clock::time_point now) {
  std::error_code error;
  fs::directory_iterator entries(chunk_folder, error);
  // A missing folder means nothing to collect; any other failure to open it skips the loop and is
  // returned below.
  if (error == std::errc::no_such_file_or_directory) return std::size_t{0};
  std::vector<fs::path> candidates;
  // Deletion waits for a second pass so removals never disturb this iteration; referenced chunk
  // files never become candidates, whatever their age.
  for (fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
    std::string file_name = entries->path().filename().string();
    auto chunk = chunk_of(file_name);
    bool unreferenced = chunk && !referenced.contains(std::string(*chunk));
    if (unreferenced || is_leftover(file_name)) candidates.push_back(entries->path());
  }
  if (error) return Error{code::backup, error.message()};
  std::size_t deleted = 0;
  for (const auto& candidate : candidates) {
    // A candidate whose time cannot be read is kept. After a failed removal, files already deleted
    // stay deleted and only the error is returned.
    if (!old_enough(candidate, minimum_age, now)) continue;
    if (auto removed = files.remove(candidate); !removed) return backup_error(removed.error());
    ++deleted;
  }
  return deleted;
}

}  // namespace talvoris::backup
