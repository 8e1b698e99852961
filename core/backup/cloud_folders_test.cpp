/*
 * Checks cloud_service_of on a table of paths against a fake environment. In it, OneDrive names
 * one folder with a trailing backslash and OneDriveConsumer holds only blanks. Each case pairs a
 * path with the service expected, or with none.
 */
#include "backup/cloud_folders.h"

#include <gtest/gtest.h>

#include <map>

namespace talvoris::backup {
namespace {

// The map is captured by value so the returned function outlives its argument; `std::less<>` lets
// `find` take a string_view.
platform::Environment env(std::map<std::string, std::string, std::less<>> values) {
  return [values](std::string_view name) -> std::optional<std::string> {
    auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

TEST(CloudFolders, RecognisesServicesByEnvironmentAndFolderName) {
  auto onedrive = env({{"OneDrive", "C:\\Users\\Eva\\OneDrive - Poradňa\\"}, {"OneDriveConsumer", "  "}});
  // The first two cases match the environment root despite differences in case and separator.
  // "dropbox-old" shows that Dropbox needs the exact name. "../Dropbox" shows that skipped
  // components do not stop the walk.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"c:/users/eva/onedrive - poradňa/Zálohy", "OneDrive"},
      {"C:\\Users\\Eva\\OneDrive - Poradňa", "OneDrive"},
      {"D:\\Kópie\\OneDrive - Poradňa-stará\\x", "OneDrive"},
      {"/home/eva/Dropbox/zalohy", "Dropbox"},
      {"/home/eva/dropbox-old/zalohy", std::nullopt},
      {"/home/eva/Google Drive/x", "Google Drive"},
      {"/home/eva/G/Môj disk/x", "Google Drive"},
      {"/home/eva/G/MÔJ DISK/x", "Google Drive"},
      {"/Users/eva/Library/iCloud Drive/x", "iCloud"},
      {"/home/eva/OneDrive-Osobné/x", "OneDrive"},
      {"/media/usb/Talvoris", std::nullopt},
      {"E:\\Zalohy", std::nullopt},
      {"/home/eva/../Dropbox", "Dropbox"},
  };
  for (const auto& [path, service] : cases) {
    EXPECT_EQ(cloud_service_of(path, onedrive), service) << path;
  }
}

}  // namespace
}  // namespace talvoris::backup
