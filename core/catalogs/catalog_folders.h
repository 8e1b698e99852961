#pragma once

#include <filesystem>
#include <string_view>

#include "commands/error.h"
#include "platform/paths.h"

namespace talvoris::catalogs {

inline constexpr std::string_view kCatalogsFolderName = "kartoteky";
inline constexpr std::string_view kBackupFolderName = "Talvoris zálohy";
// In a catalogue's backup folder: the backup chunks, and the folders of raw
// safety copies made before a start over ("pred-novym-heslom-" + stamp +
// "-" + generation). The main catalogue's backup folder also holds every
// other catalogue's folder, so no catalogue id may take one of these names.
inline constexpr std::string_view kChunkFolderName = "kusky";
inline constexpr std::string_view kSafetyCopyPrefix = "pred-novym-heslom-";

// The main catalogue lives in the data folder itself, every other one in
// "kartoteky/<id>" under it.
std::filesystem::path catalog_folder(const std::filesystem::path& data_folder, std::string_view id);

// "Talvoris zálohy" in the documents folder for the main catalogue, and its
// subfolder named by the id for any other.
Result<std::filesystem::path> backup_folder(const platform::Paths& paths, std::string_view id);

// The same two folders relative to the data folder and the documents folder,
// for removals that must not follow a link on the way.
std::filesystem::path catalog_folder_below_data(std::string_view id);
std::filesystem::path backup_folder_below_documents(std::string_view id);

}  // namespace talvoris::catalogs
