#pragma once

#include "catalogs/catalog_services.h"
#include "commands/command_table.h"

namespace talvoris::catalogs {

// catalog_list, catalog_switch, catalog_add, catalog_update, catalog_remove
// and catalog_delete. `catalogs` must outlive the table.
void register_catalog_commands(CommandTable& table, CatalogServices& catalogs);

// The catalogue that is active according to the list in the data folder.
ActiveCatalog listed_active_catalog(platform::FileSystem& files,
                                    const std::filesystem::path& data_folder);

}  // namespace talvoris::catalogs
