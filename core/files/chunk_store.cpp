/*
 * Maps checked chunk names to files in the store folder and writes, reads and removes them through
 * the injected FileSystem. A write goes to a temporary sibling file written with write_synced,
 * which is then renamed over the final name.
 */
#include "files/chunk_store.h"

#include <cerrno>
#include <cstring>

#include "commands/vault_errors.h"
#include "files/store_names.h"
#include "platform/private_folders.h"

namespace talvoris::files {

Result<std::filesystem::path> ChunkStore::path_of(std::string_view name) const {
  if (!valid_chunk_name(name)) return vault_error(VaultError::malformed_identifier, name);
  return folder_ / (std::string(name) + std::string(kChunkExtension));
}

Status ChunkStore::write(std::string_view name, std::string_view chunk) {
  auto final_path = path_of(name);
  if (!final_path) return final_path.error();
  if (std::error_code made = platform::create_private_folders(folder_)) {
    return vault_error(VaultError::file_error, made.message());
  }
  std::filesystem::path temp = folder_ / (std::string(name) + std::string(kTempExtension));
  // The temporary file sits in the same folder as the final one. On failure it is removed, and the
  // removal's own result is ignored so the first error is the one reported.
  if (Status written = files_.write_synced(temp, chunk); !written) {
    (void)files_.remove(temp);
    return written;
  }
  if (Status renamed = files_.rename(temp, *final_path); !renamed) {
    (void)files_.remove(temp);
    return renamed;
  }
  // The write's result is the folder sync's status, so a failing sync fails the write even though
  // the chunk is already under its final name.
  return files_.sync_folder(folder_);
}

Result<std::string> ChunkStore::read(std::string_view name) const {
  auto path = path_of(name);
  if (!path) return path.error();
  auto bytes = files_.read(*path);
  if (!bytes) return bytes.error();
  // The FileSystem reports a missing file as an empty value rather than an error; here that
  // becomes a file error with the system's text for ENOENT.
  if (!*bytes) return vault_error(VaultError::file_error, std::strerror(ENOENT));
  return std::move(**bytes);
}

Result<bool> ChunkStore::remove(std::string_view name) {
  auto path = path_of(name);
  if (!path) return path.error();
  std::error_code error;
  // The result is whether exists saw the file just before removal; an error from exists counts as
  // the file not being there.
  bool existed = std::filesystem::exists(*path, error);
  if (Status removed = files_.remove(*path); !removed) return removed.error();
  return existed;
}

}  // namespace talvoris::files
