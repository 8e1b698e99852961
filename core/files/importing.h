#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "commands/json.h"
#include "files/file_import.h"
#include "files/files_services.h"

namespace talvoris::files {

// Streams a file from disk into the store under the owner's current key,
// emitting "files-progress" after every 16 MiB and at the end. Only a
// regular file is read.
Result<StoredFile> import_path(FilesServices& services, const std::filesystem::path& source,
                               std::string_view owner_id, std::string_view file_id);

// Stores bytes given in full (25 MiB at most).
Result<StoredFile> import_bytes(FilesServices& services, std::span<const std::uint8_t> bytes,
                                std::string_view owner_id, std::string_view file_id);

// The import result: chunks, size, fingerprint, name, mime, path and whether
// the source looks like a stray download worth deleting.
Json import_result(FilesServices& services, const StoredFile& stored, std::string_view name,
                   std::string_view mime, const std::optional<std::filesystem::path>& source);

}  // namespace talvoris::files
