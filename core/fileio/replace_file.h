#pragma once

#include <filesystem>
#include <string_view>

#include "commands/error.h"
#include "platform/file_system.h"

namespace talvoris::fileio {

// Replaces `target` with `bytes` so that, whatever happens, it holds either
// its old or its new content in full: the bytes go to `temp` and are forced to
// disk, `temp` is renamed over `target`, and the folder is forced to disk so
// the rename itself survives a power loss. The first failing step ends the
// operation with its file error; nothing is rolled back, and a left-over
// `temp` is simply overwritten next time.
Status replace_file(platform::FileSystem& files, const std::filesystem::path& target,
                    std::string_view bytes, const std::filesystem::path& temp);

}  // namespace talvoris::fileio
