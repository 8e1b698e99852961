#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "commands/error.h"

namespace talvoris::platform {

// The file operations that reading, atomically replacing and removing files
// are made of. Code that writes files takes this interface, so tests can put
// a double in its place that fails after some bytes or stops between two
// steps. Failures are file errors ("Chyba súboru: " + the system's text).
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The whole file, or none when it does not exist.
  virtual Result<std::optional<std::string>> read(const std::filesystem::path& file) = 0;
  // Creates or truncates `file`, writes `bytes`, forces them to disk and closes it.
  virtual Status write_synced(const std::filesystem::path& file, std::string_view bytes) = 0;
  // Writes `bytes` into a new file in the folder of `target`, named after it
  // and made unique ("<name>.<random>.tmp"), forces them to disk and returns
  // the new file's path. The file is created exclusively, so no existing
  // file, such as a user's own "x.pdf.tmp", is ever touched. On failure no
  // such file is left.
  virtual Result<std::filesystem::path> write_temp_synced(const std::filesystem::path& target,
                                                          std::string_view bytes) = 0;
  // Removes a file; one that is already gone is no failure.
  virtual Status remove(const std::filesystem::path& file) = 0;
  virtual Status rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Forces the folder's entries, such as a finished rename, to disk.
  virtual Status sync_folder(const std::filesystem::path& folder) = 0;
  // Copies `from` into a new file `to` (which must not exist yet) and forces
  // the copy to disk. A link at `from` is refused, never followed.
  virtual Status copy_synced(const std::filesystem::path& from, const std::filesystem::path& to) = 0;

  using NameFilter = std::function<bool(std::string_view name)>;
  // Removes, in the folder reached from `root` through the relative path
  // `below`, every entry whose name `matches`, each with all it holds, and
  // says how many went. No link is ever followed: where a part of `below`
  // is a link (or missing) there is nothing to remove, and a link among the
  // entries is removed as a link.
  virtual Result<std::size_t> remove_entries(const std::filesystem::path& root,
                                             const std::filesystem::path& below,
                                             const NameFilter& matches) = 0;
  // Removes the last part of `below` under `root` with all it holds, on the
  // same terms: a link is removed as a link, and a link earlier in `below`
  // leaves everything as it is.
  virtual Status remove_tree(const std::filesystem::path& root,
                             const std::filesystem::path& below) = 0;
};

// The system's text inside a file error, for messages that quote it in their
// own words.
inline std::string_view system_text_of(const Error& file_error) {
  constexpr std::string_view prefix = "Chyba súboru: ";
  std::string_view text = file_error.message;
  if (text.starts_with(prefix)) text.remove_prefix(prefix.size());
  return text;
}

class SystemFileSystem final : public FileSystem {
 public:
  Result<std::optional<std::string>> read(const std::filesystem::path& file) override;
  Status write_synced(const std::filesystem::path& file, std::string_view bytes) override;
  Result<std::filesystem::path> write_temp_synced(const std::filesystem::path& target,
                                                  std::string_view bytes) override;
  Status remove(const std::filesystem::path& file) override;
  Status rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  Status sync_folder(const std::filesystem::path& folder) override;
  Status copy_synced(const std::filesystem::path& from, const std::filesystem::path& to) override;
  Result<std::size_t> remove_entries(const std::filesystem::path& root,
                                     const std::filesystem::path& below,
                                     const NameFilter& matches) override;
  Status remove_tree(const std::filesystem::path& root,
                     const std::filesystem::path& below) override;
};

}  // namespace talvoris::platform
