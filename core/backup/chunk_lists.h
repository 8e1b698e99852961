#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "commands/error.h"
#include "platform/file_system.h"

// The chunk list inside an archive text: the `chunks` array of the JSON
// object. The core reads nothing else of an archive.
namespace talvoris::backup {

// The string elements of `chunks` in their order. Text that is not such an
// object gives an empty list, which is no error: copying an archive copies
// the chunks it names, and an archive that names none needs none.
std::vector<std::string> chunk_list_of(std::string_view archive_text);

// The union of the chunk lists of every file in `folder` whose name ends in
// ".talvoris". Deleting chunks relies on it, so an archive that cannot be
// read, or whose text is not an object with at most an array of chunks,
// fails the whole call instead of counting as referencing nothing.
Result<std::set<std::string>> referenced_chunks(platform::FileSystem& files,
                                                const std::filesystem::path& folder);

}  // namespace talvoris::backup
