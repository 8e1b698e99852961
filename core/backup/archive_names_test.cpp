/*
 * A table of names and whether is_archive_name accepts them, covering an empty middle, a trailing
 * ".tmp", a space, a path, a non-ASCII letter and both sides of the length limit.
 */
#include "backup/archive_names.h"

#include <gtest/gtest.h>

#include <string>

namespace talvoris::backup {
namespace {

TEST(ArchiveNames, AcceptsOnlyOurArchives) {
  const std::pair<std::string, bool> cases[] = {
      {"talvoris-zaloha-2026-01-05-1030.talvoris", true},
      {"talvoris-zaloha-x_Y-1.talvoris", true},
      {"talvoris-zaloha-.talvoris", true},
      {"talvoris-odovzdanie-2026-01-05-1030.talvoris", false},
      {"talvoris-zaloha-2026-01-05-1030.talvoris.tmp", false},
      {"talvoris-zaloha-2026 01.talvoris", false},
      {"talvoris-zaloha-../x.talvoris", false},
      {"talvoris-zaloha-záloha.talvoris", false},
      {"talvoris-zaloha-" + std::string(55, 'a') + ".talvoris", true},   // 80 bytes
      {"talvoris-zaloha-" + std::string(56, 'a') + ".talvoris", false},  // 81 bytes
  };
  for (const auto& [name, accepted] : cases) EXPECT_EQ(is_archive_name(name), accepted) << name;
}

}  // namespace
}  // namespace talvoris::backup
