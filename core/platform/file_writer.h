#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "commands/error.h"

namespace talvoris::platform {

// A file written piece by piece, for content too large to hold in memory.
// It counts as written only after finish() has forced it to disk. Failures
// carry the code "path" and the system's error text.
class FileWriter {
 public:
  // Creates `file`, or truncates it if it exists. A link there is refused.
  static Result<FileWriter> create(const std::filesystem::path& file);

  FileWriter(FileWriter&& other) noexcept;
  FileWriter& operator=(FileWriter&&) = delete;
  FileWriter(const FileWriter&) = delete;
  ~FileWriter();

  Status write(std::span<const std::uint8_t> bytes);
  // Forces the content to disk and closes the file.
  Status finish();

 private:
  explicit FileWriter(int handle) : handle_(handle) {}
  int handle_;
};

}  // namespace talvoris::platform
