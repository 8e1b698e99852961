/*
 * Implements ModelFolder's file checks and verification stamps. A stamp holds the digest, the size
 * and the modification time in nanoseconds. stamp_matches recomputes it from the file and compares
 * it with the stored text, so a file counts as checked without hashing until its size or time
 * changes. write_stamp stores the stamp through replace_file.
 */
#include "dictation/model_folder.h"

#include <cctype>
#include <chrono>
#include <system_error>

#include "commands/error_codes.h"
#include "fileio/replace_file.h"
#include "platform/private_folders.h"

namespace talvoris::dictation {

namespace fs = std::filesystem;

Status ModelFolder::create() const {
  // A failure to create the folders becomes the path code with the system's message.
  if (auto error = platform::create_private_folders(folder_)) {
    return Error{code::path, error.message()};
  }
  return success();
}

bool ModelFolder::is_ready(const ModelEntry& entry) const {
  std::error_code error;
  fs::path file = model(entry);
  if (!fs::is_regular_file(file, error)) return false;
  std::uintmax_t size = fs::file_size(file, error);
  // A size that cannot be read or that differs from the table, such as a partly copied file,
  // counts as not ready.
  return !error && size == entry.bytes;
}

std::optional<std::string> ModelFolder::stamp_for(const ModelEntry& entry) const {
  std::error_code error;
  fs::path file = model(entry);
  std::uintmax_t size = fs::file_size(file, error);
  if (error) return std::nullopt;
  fs::file_time_type modified = fs::last_write_time(file, error);
  if (error) return std::nullopt;
  auto since_1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::file_clock::to_sys(modified).time_since_epoch());
  if (since_1970.count() < 0) return std::nullopt;
  return entry.sha256 + " " + std::to_string(size) + " " + std::to_string(since_1970.count());
}

bool ModelFolder::stamp_matches(platform::FileSystem& files, const ModelEntry& entry) const {
  // The size is checked first, so a file of the wrong size never passes on an old stamp.
  if (!is_ready(entry)) return false;
  std::optional<std::string> expected = stamp_for(entry);
  if (!expected) return false;
  std::error_code error;
  fs::path file = stamp(entry);
  // A stamp is one short line; anything larger is not one of ours.
  if (fs::file_size(file, error) > 256 || error) return false;
  auto stored = files.read(file);
  // When the read fails or yields nothing, the file is not taken as checked and will be hashed.
  if (!stored || !*stored) return false;
  return stamp_text_matches(**stored, *expected);
}

void ModelFolder::write_stamp(platform::FileSystem& files, const ModelEntry& entry) const {
  std::optional<std::string> text = stamp_for(entry);
  // A file that cannot be examined gets no stamp. A failed write is ignored on purpose.
  if (!text) return;
  (void)fileio::replace_file(files, stamp(entry), *text);
}

bool stamp_text_matches(std::string_view stored, std::string_view expected) {
  // A stored stamp ending in a newline therefore still matches.
  while (!stored.empty() && std::isspace(static_cast<unsigned char>(stored.back())))
    stored.remove_suffix(1);
  while (!stored.empty() && std::isspace(static_cast<unsigned char>(stored.front())))
    stored.remove_prefix(1);
  return stored == expected;
}

Error as_path_error(Error error) {
  // Only the code changes; the platform's message is kept.
  error.code = code::path;
  return error;
}

}  // namespace talvoris::dictation
