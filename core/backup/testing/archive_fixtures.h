#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "commands/json.h"

// Archives and files as the backup tests lay them out.
namespace talvoris::backup::fixtures {

inline std::string archive_name(std::string_view stamp) {
  return "talvoris-zaloha-" + std::string(stamp) + ".talvoris";
}

// Only what the core reads of an archive: its chunk list.
inline std::string archive_text(const std::vector<std::string>& chunks) {
  return Json{{"format", "talvoris-backup"}, {"version", 2}, {"chunks", chunks}}.dump();
}

inline void put(const std::filesystem::path& file, std::string_view text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

}  // namespace talvoris::backup::fixtures
