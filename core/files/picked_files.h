#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "commands/error.h"
#include "commands/json.h"
#include "files/files_state.h"

namespace talvoris::files {

// Files the user chose in a dialog of this process to be read, never any
// other path: from then on they may be read and imported.
Status remember_for_reading(FilesState& lists, const std::vector<std::filesystem::path>& chosen);

// "path" unless the user chose the file for reading.
Status require_picked_for_reading(FilesState& lists, const std::filesystem::path& path);

// The whole content of a file chosen for reading. "path" when it was not
// chosen or cannot be read; "size" with `too_large` beyond `most` bytes.
Result<std::vector<std::uint8_t>> read_picked(FilesState& lists, const std::filesystem::path& path,
                                              std::uint64_t most, std::string_view too_large);

// What a picker tells about a chosen file: name, size, path and the time it
// was last changed (milliseconds since 1970).
Json describe_picked(const std::filesystem::path& path);

}  // namespace talvoris::files
