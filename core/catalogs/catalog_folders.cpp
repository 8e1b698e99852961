/*
 * Maps a catalogue id to its data and backup folders, either as full paths or as paths relative to
 * the data and documents folders. The main id maps to the base folders themselves (an empty
 * relative data path), and every other id to a subfolder named by the id.
 */
#include "catalogs/catalog_folders.h"

#include "catalogs/catalog_list.h"

namespace talvoris::catalogs {

std::filesystem::path catalog_folder_below_data(std::string_view id) {
  if (id == kMainId) return {};
  return std::filesystem::path(kCatalogsFolderName) / id;
}

std::filesystem::path backup_folder_below_documents(std::string_view id) {
  std::filesystem::path base(kBackupFolderName);
  if (id == kMainId) return base;
  return base / id;
}

std::filesystem::path catalog_folder(const std::filesystem::path& data_folder, std::string_view id) {
  if (id == kMainId) return data_folder;
  return data_folder / catalog_folder_below_data(id);
}

// Fails only when the documents folder cannot be resolved.
Result<std::filesystem::path> backup_folder(const platform::Paths& paths, std::string_view id) {
  auto documents = paths.documents_folder();
  if (!documents) return documents.error();
  return *documents / backup_folder_below_documents(id);
}

}  // namespace talvoris::catalogs
