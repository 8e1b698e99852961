/*
 * Groups what catalogue commands are given: shared state, file system, credential store, paths and
 * the data folder; the referenced objects must outlive it.
 */
#pragma once

#include <filesystem>

#include "platform/credential_store.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "state/app_state.h"

namespace talvoris::catalogs {

// What the catalogue commands work with.
struct CatalogServices {
  AppState& state;
  platform::FileSystem& files;
  platform::CredentialStore& credentials;
  const platform::Paths& paths;
  std::filesystem::path data_folder;
};

}  // namespace talvoris::catalogs
