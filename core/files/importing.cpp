#include "files/importing.h"

#include "commands/error_codes.h"
#include "files/file_messages.h"
#include "files/file_reading.h"
#include "files/file_records.h"
#include "files/store_names.h"
#include "platform/source_file.h"
#include "state/state_access.h"

namespace talvoris::files {
namespace {

namespace fs = std::filesystem;

// Progress is reported once more than this was stored since the last report.
constexpr std::uint64_t kProgressStep = 16 * 1024 * 1024;

Result<ChunkStore> current_store(FilesServices& services) {
  auto catalog = state::active_catalog(services.state);
  if (!catalog) return catalog.error();
  return ChunkStore(services.files, catalog->folder);
}

bool inside(const fs::path& file, const std::optional<fs::path>& folder) {
  if (!folder || folder->empty()) return false;
  fs::path relative = file.lexically_normal().lexically_relative(folder->lexically_normal());
  return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

}  // namespace

PieceDone ImportProgress::piece_done() {
  return [this](std::uint64_t done) {
    if (done - reported_ > kProgressStep) report(done);
  };
}

void ImportProgress::finish(std::uint64_t stored) {
  if (reported_ != stored || stored == 0) report(stored);
}

void ImportProgress::report(std::uint64_t done) {
  reported_ = done;
  events_.emit("files-progress", Json{{"file_id", file_id_}, {"done", done}, {"total", total_}});
}

Result<StoredFile> import_path(FilesServices& services, const fs::path& source_path,
                               std::string_view owner_id, std::string_view file_id) {
  auto source = platform::SourceFile::open(source_path);
  if (!source) return Error{code::path, std::string(message::kCannotOpenSource) + source.error().message};
  auto owner = find_owner_key(services.state, owner_id, 0);
  if (!owner) return owner.error();
  auto store = current_store(services);
  if (!store) return store.error();

  ImportProgress progress(services.events, file_id, source->size());
  PieceSource read = [&](std::span<std::uint8_t> piece) -> Result<std::size_t> {
    auto got = source->read(piece);
    if (!got) return Error{code::path, std::string(message::kCannotReadSource) + got.error().message};
    return *got;
  };
  auto stored = import_file(*store, services.random, owner->key, owner_id, file_id, read,
                            progress.piece_done());
  if (!stored) return stored;
  progress.finish(stored->size);
  return stored;
}

Result<StoredFile> import_bytes(FilesServices& services, std::span<const std::uint8_t> bytes,
                                std::string_view owner_id, std::string_view file_id) {
  if (Status id = check_file_id(file_id); !id) return id.error();
  if (bytes.size() > kMostInMemory) {
    return Error{code::size, std::string(message::kTooLargeToImport)};
  }
  auto owner = find_owner_key(services.state, owner_id, 0);
  if (!owner) return owner.error();
  auto store = current_store(services);
  if (!store) return store.error();
  return import_file(*store, services.random, owner->key, owner_id, file_id, bytes_source(bytes));
}

Json stored_result(const StoredFile& stored) {
  return Json{{"chunks", stored.chunks}, {"size", stored.size}, {"fingerprint", stored.fingerprint}};
}

Json import_result(FilesServices& services, const StoredFile& stored, std::string_view name,
                   std::string_view mime, const std::optional<fs::path>& source) {
  bool stray = source && (inside(*source, services.paths.downloads_folder()) ||
                          inside(*source, services.paths.desktop_folder()));
  Json result = stored_result(stored);
  result["name"] = name;
  result["mime"] = mime;
  result["path"] = source ? source->string() : std::string();
  result["recommend_delete"] = stray;
  return result;
}

}  // namespace talvoris::files
