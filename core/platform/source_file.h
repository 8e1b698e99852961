#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "commands/error.h"

namespace talvoris::platform {

// A file the user chose, opened for reading. Only a regular file opens: a
// link in the last part of the path, a folder, a device or a pipe is
// refused before a byte is read, and opening never waits for a pipe's
// writer. Failures carry the system's text (code "path").
class SourceFile {
 public:
  static Result<SourceFile> open(const std::filesystem::path& file);

  SourceFile(SourceFile&& other) noexcept;
  SourceFile& operator=(SourceFile&&) = delete;
  SourceFile(const SourceFile&) = delete;
  ~SourceFile();

  std::uint64_t size() const { return size_; }
  // Fills `buffer` as far as the file goes; fewer bytes only at its end.
  Result<std::size_t> read(std::span<std::uint8_t> buffer);

 private:
  SourceFile(int handle, std::uint64_t size) : handle_(handle), size_(size) {}
  int handle_;
  std::uint64_t size_;
};

}  // namespace talvoris::platform
