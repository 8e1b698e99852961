#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/vault_errors.h"
#include "platform/file_system.h"

namespace talvoris::testing {

// Passes file operations to a real file system, logs them, and injects the
// faults that crash-safety depends on: a write that stops after some bytes
// (a full disk), and a process that dies before a given step, after which
// nothing at all happens.
class FaultyFileSystem final : public platform::FileSystem {
 public:
  explicit FaultyFileSystem(platform::FileSystem& real) : real_(real) {}

  // The next write puts only `bytes` bytes into the file, then fails.
  void fail_write_after(std::size_t bytes) { write_limit_ = bytes; }
  // Steps count writes, renames, folder syncs and copies from 0. Step `step` and all
  // later ones fail without touching the disk.
  void stop_at_step(std::size_t step) { stop_at_ = step; }

  // "write <name>", "rename <from> <to>", "sync <folder>", "copy <from> <to>",
  // "remove <name>", by file name. A temporary file made for a target shows
  // as "<target name>.*.tmp", since its real name is random.
  const std::vector<std::string>& steps() const { return steps_; }

  Result<std::optional<std::string>> read(const std::filesystem::path& file) override {
    return real_.read(file);
  }

  Status write_synced(const std::filesystem::path& file, std::string_view bytes) override {
    if (Status alive = step("write " + file.filename().string()); !alive) return alive;
    if (write_limit_) {
      std::size_t limit = *std::exchange(write_limit_, std::nullopt);
      if (limit < bytes.size()) {
        (void)real_.write_synced(file, bytes.substr(0, limit));
        return vault_error(VaultError::file_error, "No space left on device");
      }
    }
    return real_.write_synced(file, bytes);
  }

  Result<std::filesystem::path> write_temp_synced(const std::filesystem::path& target,
                                                  std::string_view bytes) override {
    std::string shown = target.filename().string() + ".*.tmp";
    if (Status alive = step("write " + shown); !alive) return std::move(alive).take_error();
    if (write_limit_) {
      std::size_t limit = *std::exchange(write_limit_, std::nullopt);
      if (limit < bytes.size()) {
        // As the real one does, a failed write leaves no file behind.
        auto partial = real_.write_temp_synced(target, bytes.substr(0, limit));
        if (partial) (void)real_.remove(*partial);
        return vault_error(VaultError::file_error, "No space left on device");
      }
    }
    auto temp = real_.write_temp_synced(target, bytes);
    if (temp) temp_names_[*temp] = shown;
    return temp;
  }

  Status remove(const std::filesystem::path& file) override {
    if (Status alive = step("remove " + name_of(file)); !alive) return alive;
    return real_.remove(file);
  }

  Status rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (Status alive = step("rename " + name_of(from) + " " + to.filename().string()); !alive) {
      return alive;
    }
    return real_.rename(from, to);
  }

  Status sync_folder(const std::filesystem::path& folder) override {
    if (Status alive = step("sync " + folder.filename().string()); !alive) return alive;
    return real_.sync_folder(folder);
  }

  Status copy_synced(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (Status alive = step("copy " + from.filename().string() + " " + to.filename().string());
        !alive) {
      return alive;
    }
    return real_.copy_synced(from, to);
  }

  Result<std::size_t> remove_entries(const std::filesystem::path& root,
                                     const std::filesystem::path& below,
                                     const NameFilter& matches) override {
    return real_.remove_entries(root, below, matches);
  }

  Status remove_tree(const std::filesystem::path& root,
                     const std::filesystem::path& below) override {
    return real_.remove_tree(root, below);
  }

 private:
  Status step(std::string description) {
    if (stop_at_ && steps_.size() >= *stop_at_) {
      return vault_error(VaultError::file_error, "stopped before: " + description);
    }
    steps_.push_back(std::move(description));
    return success();
  }

  std::string name_of(const std::filesystem::path& file) const {
    auto temp = temp_names_.find(file);
    return temp != temp_names_.end() ? temp->second : file.filename().string();
  }

  platform::FileSystem& real_;
  std::map<std::filesystem::path, std::string> temp_names_;
  std::optional<std::size_t> write_limit_;
  std::optional<std::size_t> stop_at_;
  std::vector<std::string> steps_;
};

}  // namespace talvoris::testing
