#pragma once

#include <filesystem>
#include <string_view>

#include "commands/error.h"
#include "platform/paths.h"

namespace talvoris::catalogs {

inline constexpr std::string_view kCatalogsFolderName = "kartoteky";
inline constexpr std::string_view kBackupFolderName = "Talvoris zálohy";

// The main catalogue lives in the data folder itself, every other one in
// "kartoteky/<id>" under it.
std::filesystem::path catalog_folder(const std::filesystem::path& data_folder, std::string_view id);

// "Talvoris zálohy" in the documents folder for the main catalogue, and its
// subfolder named by the id for any other.
Result<std::filesystem::path> backup_folder(const platform::Paths& paths, std::string_view id);

}  // namespace talvoris::catalogs
