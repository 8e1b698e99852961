/*
 * Reads the `chunks` array out of archive texts. chunk_list_of gives one archive's string elements
 * and treats text it cannot parse as naming nothing. referenced_chunks gathers the union over a
 * folder's archive files. It fails on any file it cannot read or parse, because treating such a
 * file as empty could let chunks still in use be deleted. Both functions skip non-string elements
 * through add_strings.
 */
#include "backup/chunk_lists.h"

#include <system_error>

#include "backup/archive_names.h"
#include "backup/backup_messages.h"
#include "commands/error_codes.h"
#include "commands/json.h"

namespace talvoris::backup {
namespace fs = std::filesystem;

namespace {

// The reason put into the error for a file whose text is not an object, or whose `chunks` is not
// an array.
constexpr std::string_view kNotAnArchive = "nie je to záloha";

// Keeps the array order and silently skips elements that are not strings.
void add_strings(const Json& chunks, auto add) {
  for (const auto& element : chunks) {
    if (element.is_string()) add(element.get<std::string>());
  }
}

}  // namespace

std::vector<std::string> chunk_list_of(std::string_view archive_text) {
  std::vector<std::string> names;
  auto archive = parse_outside_json(archive_text);
  // Invalid JSON or a non-object gives an empty list, not an error.
  if (!archive || !archive->is_object()) return names;
  auto chunks = archive->find("chunks");
  if (chunks == archive->end() || !chunks->is_array()) return names;
  add_strings(*chunks, [&](std::string name) { names.push_back(std::move(name)); });
  return names;
}

Result<std::set<std::string>> referenced_chunks(platform::FileSystem& files,
                                                const fs::path& folder) {
  std::set<std::string> referenced;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  // A folder that does not exist holds no archives, so the result is an empty set. Any other open
  // error is carried in `error` and reported after the loop.
  if (error == std::errc::no_such_file_or_directory) return referenced;
  std::vector<fs::path> archives;
  // `increment(error)` ends the loop on the first failure to advance, and that failure is reported
  // below.
  for (fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
    // Its error is ignored: an entry whose type cannot be read counts as an archive, and then the
    // read decides.
    std::error_code unreadable;
    if (entries->path().filename().string().ends_with(kArchiveExtension) &&
        !entries->is_directory(unreadable)) {
      archives.push_back(entries->path());
    }
  }
  // The whole listing is gathered before any file is read, so a listing failure returns before any
  // archive is opened.
  if (error) return Error{code::backup, error.message()};

  for (const auto& path : archives) {
    std::string name = path.filename().string();
    auto text = files.read(path);
    if (!text) {
      return Error{code::backup,
                   message::archive_unreadable(name, platform::system_text_of(text.error()))};
    }
    // A read that succeeds but finds no file leaves an empty inner value.
    if (!*text) continue;  // deleted meanwhile: it references nothing any more
    auto archive = parse_outside_json(**text);
    if (!archive || !archive->is_object()) {
      return Error{code::backup, message::archive_unreadable(name, kNotAnArchive)};
    }
    auto chunks = archive->find("chunks");
    if (chunks == archive->end()) continue;  // a version 1 archive
    if (!chunks->is_array()) {
      return Error{code::backup, message::archive_unreadable(name, kNotAnArchive)};
    }
    add_strings(*chunks, [&](std::string chunk) { referenced.insert(std::move(chunk)); });
  }
  return referenced;
}

}  // namespace talvoris::backup
