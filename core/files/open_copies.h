#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "commands/error.h"
#include "files/chunk_store.h"
#include "files/file_records.h"
#include "files/files_services.h"
#include "platform/file_writer.h"

// Decrypted copies handed to other programs. Each goes into a new folder of
// its own ("v" + 32 random hexadecimal digits) inside the private folder of
// open copies, is written 0600 and is never executable.
namespace talvoris::files {

// A copy being written: the file is open, the folder exists.
struct NewCopy {
  std::filesystem::path path;
  platform::FileWriter writer;
};

// A fresh folder and, in it, a new file named by the cleaned `name`.
Result<NewCopy> start_copy(FilesServices& services, std::string_view name);

// Hands a finished copy to the desktop's association for its type, unless
// it could run code: such a copy is removed again and refused ("path").
// `first_bytes` are the copy's first bytes.
Status hand_over_copy(FilesServices& services, const std::filesystem::path& copy,
                      std::span<const std::uint8_t> first_bytes);

// Removes the folder of open copies with everything in it and forgets the
// copies.
Status clear_open_copies(FilesServices& services);

}  // namespace talvoris::files

namespace talvoris::files {

// Decrypts a stored file straight into a new copy, hands it over and
// remembers it, so that an edit can be noticed.
Status open_stored_copy(FilesServices& services, const ChunkStore& store, std::string_view file_id,
                        const FileRecord& record, const OwnerAccess& owner);

// Writes bytes made on the fly (at most 25 MiB) into a new copy and hands it over.
Status open_given_copy(FilesServices& services, std::string_view name,
                       std::span<const std::uint8_t> bytes);

}  // namespace talvoris::files
