// Files the user interface produces: exports through a save dialog, and
// generated files in the documents folder.
#include <array>
#include <system_error>

#include "backup/cloud_folders.h"
#include "commands/error_codes.h"
#include "desktop/desktop_messages.h"
#include "desktop/desktop_operations.h"
#include "desktop/file_names.h"
#include "encoding/base64.h"
#include "fileio/replace_file.h"

namespace talvoris::desktop {
namespace fs = std::filesystem;

namespace {

// Exports and plain saves accept different sets: ".pdf", ".xlsx", ".zip" and ".jex" are
// export-only, and ".talvoris" can only be saved.
constexpr std::array<std::string_view, 11> kExportExtensions = {
    ".csv", ".html", ".txt", ".json", ".ics", ".xml", ".pdf", ".xlsx", ".zip", ".jex", ".prenos"};
constexpr std::array<std::string_view, 8> kSaveExtensions = {
    ".csv", ".html", ".txt", ".json", ".ics", ".xml", ".talvoris", ".prenos"};
// Only zip archives arrive base64-encoded through file_save_bytes; file_save writes its contents
// as given.
constexpr std::array<std::string_view, 1> kSaveBytesExtensions = {".zip"};
constexpr std::string_view kOwnFolder = "Talvoris";

Error path_error(std::string_view text) { return Error{code::path, std::string(text)}; }

// Changes only ASCII A to Z, so ".CSV" and ".csv" compare equal while every other byte stays as it
// is.
std::string lower_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// "Talvoris" in the documents folder, created on demand.
Result<fs::path> own_documents_folder(DesktopServices& d) {
  auto documents = d.paths.documents_folder();
  if (!documents) return path_error(documents.error().message);
  fs::path folder = *documents / kOwnFolder;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return path_error(error.message());
  return folder;
}

// Replaces `file` as a whole, through a temporary file beside it.
Result<Json> write_replacing(DesktopServices& d, const fs::path& file, std::string_view bytes) {
  auto written = fileio::replace_file(d.files, file, bytes);
  if (!written) return path_error(platform::system_text_of(written.error()));
  return Json(file.string());
}

// Both plain saves land in the own documents folder and replace a file of the same name there.
Result<Json> save_in_documents(DesktopServices& d, const std::string& name,
                               std::string_view bytes) {
  auto folder = own_documents_folder(d);
  if (!folder) return folder.error();
  return write_replacing(d, *folder / name, bytes);
}

std::string_view as_text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

Result<Json> export_pick(DesktopServices& d, const std::string& name) {
  if (!is_allowed_file_name(name, kExportExtensions)) return path_error(message::bad_file_name(name));
  if (d.dialogs == nullptr) return Error{code::unavailable, std::string(message::kNoDialogs)};
  auto folder = own_documents_folder(d);
  if (!folder) return folder.error();
  // The name passed is_allowed_file_name, so it ends in a listed extension that starts with ".";
  // substr(1) drops the dot, e.g. "report.csv" gives "csv".
  std::string extension = fs::path(name).extension().string().substr(1);
  auto chosen = d.dialogs->save_file(*folder, name, extension);
  if (!chosen) return chosen.error();

  // The pick is kept in a shared slot under its lock until export_write takes it out.
  auto target = d.export_target.lock();
  if (!target) return target.error();
  // A cancelled dialog clears any earlier pick, so a later export_write cannot write to an old
  // path, and the answer is null.
  if (!*chosen) {
    (*target)->reset();
    return Json();
  }
  fs::path path = **chosen;
  // The user may change or drop the extension in the dialog: "Report.CSV" is kept, "report"
  // becomes "report.csv" and "report.txt" becomes "report.txt.csv".
  if (lower_ascii(path.extension().string()) != lower_ascii("." + extension)) {
    path += "." + extension;
  }
  // The cloud service, if any, that backup::cloud_service_of finds for the path is stored with it
  // and reported, or null.
  auto cloud = backup::cloud_service_of(path.string(), d.environment);
  **target = ExportTarget{path, cloud};
  Json result = Json::object();
  result["name"] = path.filename().string();
  result["path"] = path.string();
  result["cloud"] = cloud ? Json(*cloud) : Json();
  return result;
}

Result<Json> export_write(DesktopServices& d, std::string_view contents) {
  std::optional<ExportTarget> target;
  {
    auto slot = d.export_target.lock();
    if (!slot) return slot.error();
    // std::exchange empties the slot while the lock is held, so each pick allows one write; a
    // second call finds nothing and fails with the pick-first message.
    target = std::exchange(**slot, std::nullopt);
  }
  if (!target) return path_error(message::kPickFirst);
  std::string extension = lower_ascii(target->path.extension().string());
  // Whole records leave the program only while it is unlocked.
  if (extension == ".zip" || extension == ".jex") {
    auto keys = d.state.keys.lock();
    if (!keys) return keys.error();
    if (!**keys) return Error{code::locked, std::string(message::kLocked)};
  }
  // Decoding runs only after the checks; bad base64 returns an error without touching the target
  // file.
  auto bytes = base64_decode(contents);
  if (!bytes) return path_error(message::kBadContents);
  return write_replacing(d, target->path, as_text(*bytes));
}

Result<Json> file_save(DesktopServices& d, const std::string& name, std::string_view contents) {
  if (!is_allowed_file_name(name, kSaveExtensions)) return path_error(message::bad_file_name(name));
  return save_in_documents(d, name, contents);
}

Result<Json> file_save_bytes(DesktopServices& d, const std::string& name,
                             std::string_view contents) {
  if (!is_allowed_file_name(name, kSaveBytesExtensions)) {
    return path_error(message::bad_file_name(name));
  }
  auto bytes = base64_decode(contents);
  if (!bytes) return path_error(message::kBadContents);
  return save_in_documents(d, name, as_text(*bytes));
}

}  // namespace talvoris::desktop
