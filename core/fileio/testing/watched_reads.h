/*
 * A test double for platform::FileSystem that forwards every operation to its own
 * platform::SystemFileSystem and differs only in read, which first calls the optional before_read
 * hook with the path about to be read. Because the hook runs before the real read, a test can
 * count reads or change the file so that the read sees the changed state.
 */
#pragma once

#include <filesystem>
#include <functional>

#include "platform/file_system.h"

namespace talvoris::testing {

// The system's file system, with a hook that runs before every read: a test
// counts reads with it, or changes the world just before one.
class WatchedReads final : public platform::FileSystem {
 public:
  std::function<void(const std::filesystem::path&)> before_read;

  Result<std::optional<std::string>> read(const std::filesystem::path& file) override {
    // An empty hook is skipped, so until a test assigns one, reads behave as the system file
    // system's do.
    if (before_read) before_read(file);
    return real_.read(file);
  }
  Status write_synced(const std::filesystem::path& f, std::string_view b) override {
    return real_.write_synced(f, b);
  }
  Result<std::filesystem::path> write_temp_synced(const std::filesystem::path& t,
                                                  std::string_view b) override {
    return real_.write_temp_synced(t, b);
  }
  Status remove(const std::filesystem::path& f) override { return real_.remove(f); }
  Status rename(const std::filesystem::path& a, const std::filesystem::path& b) override {
    return real_.rename(a, b);
  }
  Status sync_folder(const std::filesystem::path& f) override { return real_.sync_folder(f); }
  Status copy_synced(const std::filesystem::path& a, const std::filesystem::path& b) override {
    return real_.copy_synced(a, b);
  }
  Result<std::size_t> remove_entries(const std::filesystem::path& r,
                                     const std::filesystem::path& b,
                                     const NameFilter& m) override {
    return real_.remove_entries(r, b, m);
  }
  Status remove_tree(const std::filesystem::path& r, const std::filesystem::path& b) override {
    return real_.remove_tree(r, b);
  }

 private:
  platform::SystemFileSystem real_;
};

}  // namespace talvoris::testing
