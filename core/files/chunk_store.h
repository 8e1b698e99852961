#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "commands/error.h"
#include "platform/file_system.h"

namespace talvoris::files {

// The folder of chunk files ("subory" in the catalogue folder). A chunk file
// is written once under a temporary name, forced to disk and renamed, so a
// reader never sees half a chunk under its final name.
class ChunkStore {
 public:
  static constexpr std::string_view kFolderName = "subory";
  static constexpr std::string_view kChunkExtension = ".ksc";
  static constexpr std::string_view kTempExtension = ".tmp";

  ChunkStore(platform::FileSystem& files, std::filesystem::path catalog_folder)
      : files_(files), folder_(std::move(catalog_folder) / kFolderName) {}

  const std::filesystem::path& folder() const { return folder_; }

  // The chunk file of a name; a name that is not 32 hexadecimal digits is
  // "Neplatný identifikátor: " + name.
  Result<std::filesystem::path> path_of(std::string_view name) const;

  Status write(std::string_view name, std::string_view chunk);
  // A missing chunk is a file error like any other.
  Result<std::string> read(std::string_view name) const;
  // True when a file was removed; a chunk that is not there is no failure.
  Result<bool> remove(std::string_view name);

 private:
  platform::FileSystem& files_;
  std::filesystem::path folder_;
};

}  // namespace talvoris::files
