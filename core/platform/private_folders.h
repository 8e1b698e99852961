#pragma once

#include <filesystem>
#include <system_error>

// The data folder holds the practice: nobody but its owner may read or list
// anything in it.
namespace talvoris::platform {

// Creates `folder` and its missing parents, each new one readable by its
// owner alone. Folders that exist keep their permissions.
std::error_code create_private_folders(const std::filesystem::path& folder);

// Takes every permission of the group and of others away from `root` and
// from each file and folder below it, never following a link. What cannot be
// changed is passed over: it is not this user's to change.
void keep_private(const std::filesystem::path& root);

}  // namespace talvoris::platform
