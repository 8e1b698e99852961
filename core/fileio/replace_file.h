#pragma once

#include <filesystem>
#include <string_view>

#include "commands/error.h"
#include "platform/file_system.h"

namespace talvoris::fileio {

// Replaces `target` with `bytes` so that, whatever happens, it holds either
// its old or its new content in full: the bytes go to a new temporary file
// beside it with a name of its own and are forced to disk, that file is
// renamed over `target`, and the folder is forced to disk so the rename itself
// survives a power loss. The first failing step ends the operation with its
// file error, and the temporary file is removed: an export may hold plain
// text, and its folder may be synchronised elsewhere.
Status replace_file(platform::FileSystem& files, const std::filesystem::path& target,
                    std::string_view bytes);

}  // namespace talvoris::fileio
