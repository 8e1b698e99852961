#include "files/store_names.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "commands/error_codes.h"
#include "commands/vault_errors.h"
#include "files/file_messages.h"

namespace talvoris::files {
namespace {

bool id_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

bool hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

bool valid_file_id(std::string_view file_id) {
  return !file_id.empty() && file_id.size() <= kMaxFileIdLength &&
         std::all_of(file_id.begin(), file_id.end(), id_character);
}

Status check_file_id(std::string_view file_id) {
  if (!valid_file_id(file_id)) return Error{code::path, std::string(message::kBadFileId)};
  return success();
}

Result<std::string> new_chunk_name(platform::Random& random) {
  std::array<std::uint8_t, 16> bytes{};
  if (Status drawn = random.fill(bytes); !drawn) {
    return vault_error(VaultError::cipher_failure, drawn.error().message);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  for (auto byte : bytes) {
    name += kHex[byte >> 4];
    name += kHex[byte & 0xf];
  }
  return name;
}

bool valid_chunk_name(std::string_view name) {
  return name.size() == 32 && std::all_of(name.begin(), name.end(), hex_digit);
}

}  // namespace talvoris::files
