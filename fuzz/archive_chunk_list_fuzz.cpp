// Arbitrary text as a backup archive whose chunk list the copy commands read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "backup/chunk_lists.h"
#include "commands/json.h"
#include "fuzz_failure.h"

using talvoris::fuzz::property_broken;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto names = talvoris::backup::chunk_list_of(text);
  // The list is exactly the string elements of an array of chunks: written
  // out as an archive of its own, it reads back the same.
  talvoris::Json archive = {{"format", "talvoris-backup"}, {"chunks", names}};
  if (talvoris::backup::chunk_list_of(talvoris::to_line(archive)) != names) {
    property_broken("a chunk list does not read back as itself");
  }
  auto parsed = talvoris::parse_outside_json(text);
  bool has_list = parsed && parsed->is_object() && parsed->contains("chunks") &&
                  (*parsed)["chunks"].is_array() && !(*parsed)["chunks"].empty();
  if (!has_list && !names.empty()) property_broken("chunks were read from text without a list");
  return 0;
}
