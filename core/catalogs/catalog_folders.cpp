#include "catalogs/catalog_folders.h"

#include "catalogs/catalog_list.h"

namespace talvoris::catalogs {

std::filesystem::path catalog_folder(const std::filesystem::path& data_folder, std::string_view id) {
  if (id == kMainId) return data_folder;
  return data_folder / kCatalogsFolderName / id;
}

Result<std::filesystem::path> backup_folder(const platform::Paths& paths, std::string_view id) {
  auto documents = paths.documents_folder();
  if (!documents) return documents.error();
  auto base = *documents / kBackupFolderName;
  if (id == kMainId) return base;
  return base / id;
}

}  // namespace talvoris::catalogs
