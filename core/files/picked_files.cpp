#include "files/picked_files.h"

#include <chrono>

#include "commands/error_codes.h"
#include "files/file_messages.h"
#include "platform/source_file.h"

namespace talvoris::files {
namespace {

namespace fs = std::filesystem;

Error path_error(std::string_view text, std::string_view detail) {
  return Error{code::path, std::string(text) + std::string(detail)};
}

std::int64_t modified_milliseconds(const fs::path& path) {
  std::error_code error;
  auto modified = fs::last_write_time(path, error);
  if (error) return 0;
  auto since_epoch = std::chrono::file_clock::to_sys(modified).time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
}

}  // namespace

Status remember_for_reading(FilesState& lists, const std::vector<fs::path>& chosen) {
  auto held = lists.lists.lock();
  if (!held) return held.error();
  for (const auto& path : chosen) {
    (*held)->importable.insert(path);
    (*held)->picked_for_reading.insert(path);
  }
  return success();
}

Status require_picked_for_reading(FilesState& lists, const fs::path& path) {
  auto held = lists.lists.lock();
  if (!held) return held.error();
  if (!(*held)->picked_for_reading.contains(path)) return path_error(message::kNotPicked, {});
  return success();
}

Result<std::vector<std::uint8_t>> read_picked(FilesState& lists, const fs::path& path,
                                              std::uint64_t most, std::string_view too_large) {
  if (Status picked = require_picked_for_reading(lists, path); !picked) return picked.error();
  auto source = platform::SourceFile::open(path);
  if (!source) return path_error(message::kCannotOpenSource, source.error().message);
  if (source->size() > most) return Error{code::size, std::string(too_large)};
  std::vector<std::uint8_t> bytes(source->size());
  auto read = source->read(bytes);
  if (!read) return path_error(message::kCannotReadSource, read.error().message);
  bytes.resize(*read);
  return bytes;
}

Json describe_picked(const fs::path& path) {
  std::error_code error;
  std::uint64_t size = fs::is_regular_file(path, error) ? fs::file_size(path, error) : 0;
  return Json{{"name", path.filename().string()},
              {"size", error ? 0 : size},
              {"path", path.string()},
              {"modified", modified_milliseconds(path)}};
}

}  // namespace talvoris::files
