#include "files/open_copies.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "commands/error_codes.h"
#include "commands/vault_errors.h"
#include "files/copy_names.h"
#include "files/file_reading.h"
#include "files/store_names.h"
#include "files/file_messages.h"
#include "platform/private_folders.h"

namespace talvoris::files {
namespace {

namespace fs = std::filesystem;

Error cannot_open(std::string_view detail) {
  return Error{code::path, std::string(message::kCannotOpenCopy) + std::string(detail)};
}

bool executable(const fs::path& file) {
  std::error_code error;
  auto status = fs::symlink_status(file, error);
  if (error || status.type() != fs::file_type::regular) return true;
  constexpr auto kExec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  return (status.permissions() & kExec) != fs::perms::none;
}

}  // namespace

Result<NewCopy> start_copy(FilesServices& services, std::string_view name) {
  auto root = services.paths.open_copies_folder();
  if (!root) return cannot_open(platform::system_text_of(root.error()));
  if (std::error_code made = platform::create_private_folders(*root)) {
    return cannot_open(made.message());
  }
  // Named like a chunk: 16 random bytes in hexadecimal, after a "v".
  auto random_part = new_chunk_name(services.random);
  if (!random_part) return cannot_open(random_part.error().message);
  std::string folder_name = "v" + *random_part;
  fs::path folder = *root / folder_name;
  // A new folder, never one that was there: nothing of anyone else's is written into.
  if (::mkdir(folder.c_str(), 0700) != 0) return cannot_open(std::strerror(errno));
  fs::path copy = folder / clean_copy_name(name);
  auto writer = platform::FileWriter::create(copy);
  if (!writer) return cannot_open(writer.error().message);
  return NewCopy{copy, std::move(*writer)};
}

Status hand_over_copy(FilesServices& services, const fs::path& copy,
                      std::span<const std::uint8_t> first_bytes) {
  if (could_run_code(copy.filename().string(), first_bytes) || executable(copy)) {
    std::error_code ignored;
    fs::remove_all(copy.parent_path(), ignored);
    return Error{code::path, std::string(message::kRefusedToOpen)};
  }
  if (Status opened = services.opener.open_file(copy); !opened) {
    return cannot_open(opened.error().message);
  }
  return success();
}

Status open_stored_copy(FilesServices& services, const ChunkStore& store, std::string_view file_id,
                        const FileRecord& record, const OwnerAccess& owner) {
  auto meta = open_meta(owner, file_id, record.meta_sealed);
  auto copy = start_copy(services, meta ? meta->name : std::string());
  if (!copy) return copy.error();
  std::array<std::uint8_t, 4> first{};
  std::size_t first_size = 0;
  Status written = visit_chunks(store, owner, file_id, record, 0, record.chunks.size() - 1,
                                [&](std::uint64_t, std::span<const std::uint8_t> plain) {
                                  while (first_size < first.size() && first_size < plain.size()) {
                                    first[first_size] = plain[first_size];
                                    ++first_size;
                                  }
                                  return copy->writer.write(plain);
                                });
  if (written) written = copy->writer.finish();
  if (!written) {
    std::error_code ignored;
    fs::remove_all(copy->path.parent_path(), ignored);
    if (written.error().code == code::path) return cannot_open(written.error().message);
    return written;
  }
  if (Status handed = hand_over_copy(services, copy->path, std::span(first).first(first_size));
      !handed) {
    return handed;
  }
  std::error_code error;
  auto modified = fs::last_write_time(copy->path, error);
  auto lists = services.lists.lists.lock();
  if (!lists) return lists.error();
  (*lists)->opened.push_back({std::string(file_id), copy->path, modified});
  return success();
}

Status open_given_copy(FilesServices& services, std::string_view name,
                       std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMostInMemory) return Error{code::size, std::string(message::kTooLargeToRead)};
  auto copy = start_copy(services, name);
  if (!copy) return copy.error();
  Status written = copy->writer.write(bytes);
  if (written) written = copy->writer.finish();
  if (!written) {
    std::error_code ignored;
    fs::remove_all(copy->path.parent_path(), ignored);
    return cannot_open(written.error().message);
  }
  return hand_over_copy(services, copy->path, bytes.first(std::min<std::size_t>(bytes.size(), 4)));
}

Status clear_open_copies(FilesServices& services) {
  auto root = services.paths.open_copies_folder();
  if (!root) return root.error();
  {
    auto lists = services.lists.lists.lock();
    if (!lists) return lists.error();
    (*lists)->opened.clear();
  }
  return services.files.remove_tree(root->parent_path(), root->filename());
}

}  // namespace talvoris::files
