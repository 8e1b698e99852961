#pragma once

#include <string>
#include <string_view>

#include "commands/error.h"
#include "platform/random.h"

namespace talvoris::files {

// File ids: 1 to 62 ASCII letters, digits, "-" or "_". Not 64 like other
// identifiers: the file's sealed meta is a record of its own, id + "-m", and
// that must pass the 64-character rule too.
inline constexpr std::size_t kMaxFileIdLength = 62;
bool valid_file_id(std::string_view file_id);

// "path", "Neplatné id súboru." for an id a command must refuse.
Status check_file_id(std::string_view file_id);

// A new chunk name: 16 random bytes as 32 lowercase hexadecimal digits.
Result<std::string> new_chunk_name(platform::Random& random);

// Exactly 32 hexadecimal digits, of either case.
bool valid_chunk_name(std::string_view name);

}  // namespace talvoris::files
