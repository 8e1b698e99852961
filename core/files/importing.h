#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "commands/event_sink.h"
#include "commands/json.h"
#include "files/file_import.h"
#include "files/files_services.h"

namespace talvoris::files {

// "files-progress" of one import: after every 16 MiB stored and once at the
// end, so even an empty file reports that it is done.
class ImportProgress {
 public:
  ImportProgress(EventSink& events, std::string_view file_id, std::uint64_t total)
      : events_(events), file_id_(file_id), total_(total) {}

  // To hand to import_file.
  PieceDone piece_done();
  void finish(std::uint64_t stored);

 private:
  void report(std::uint64_t done);

  EventSink& events_;
  std::string file_id_;
  std::uint64_t total_;
  std::uint64_t reported_ = 0;
};

// Streams a file from disk into the store under the owner's current key,
// emitting "files-progress" after every 16 MiB and at the end. Only a
// regular file is read.
Result<StoredFile> import_path(FilesServices& services, const std::filesystem::path& source,
                               std::string_view owner_id, std::string_view file_id);

// Stores bytes given in full (25 MiB at most).
Result<StoredFile> import_bytes(FilesServices& services, std::span<const std::uint8_t> bytes,
                                std::string_view owner_id, std::string_view file_id);

// What a stored file's row needs: chunks, size and fingerprint.
Json stored_result(const StoredFile& stored);

// The import result: chunks, size, fingerprint, name, mime, path and whether
// the source looks like a stray download worth deleting.
Json import_result(FilesServices& services, const StoredFile& stored, std::string_view name,
                   std::string_view mime, const std::optional<std::filesystem::path>& source);

}  // namespace talvoris::files
