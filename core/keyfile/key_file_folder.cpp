/*
 * Keeps "kluce.json" and its copy "kluce.bak" in a catalogue folder, going through a FileSystem so
 * tests can record or fail each step. load_key_file tells a missing file apart from read errors
 * and from parse damage. save_key_file writes the copy before the main file, and
 * refresh_backup_copy copies the main file's raw text into the copy when they differ.
 */
#include "keyfile/key_file_folder.h"

#include "fileio/replace_file.h"

namespace talvoris::keyfile {

Result<std::optional<KeyFile>> load_key_file(platform::FileSystem& files,
                                             const std::filesystem::path& folder) {
  Result<std::optional<std::string>> text = files.read(folder / kKeyFileName);
  if (!text) return std::move(text).take_error();
  // A missing file is success with none, so an uninitialised catalogue is not an error.
  if (!text->has_value()) return std::optional<KeyFile>();
  Result<KeyFile> key_file = parse_key_file(**text);
  if (!key_file) return std::move(key_file).take_error();
  return std::optional<KeyFile>(std::move(key_file).value());
}

Status save_key_file(platform::FileSystem& files, const std::filesystem::path& folder,
                     const KeyFile& key_file) {
  const std::string text = key_file_text(key_file);
  if (Status backup = fileio::replace_file(files, folder / kKeyFileBackupName, text); !backup) {
    return backup;
  }
  return fileio::replace_file(files, folder / kKeyFileName, text);
}

void refresh_backup_copy(platform::FileSystem& files, const std::filesystem::path& folder) {
  Result<std::optional<std::string>> current = files.read(folder / kKeyFileName);
  if (!current || !current->has_value()) return;
  Result<std::optional<std::string>> backup = files.read(folder / kKeyFileBackupName);
  // The comparison is on raw text, so a damaged or merely reformatted copy is rewritten too.
  if (backup && backup->has_value() && **backup == **current) return;
  (void)fileio::replace_file(files, folder / kKeyFileBackupName, **current);
}

}  // namespace talvoris::keyfile
