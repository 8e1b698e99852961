#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "commands/error.h"
#include "keyfile/key_file.h"

namespace talvoris::generations {

// What a start over keeps of the old key file: everything that opens the old
// master key with the old password or recovery secret.
struct ArchivedKeys {
  std::uint64_t gen = 0;
  keyfile::Kdf kdf;
  std::string by_password;
  std::string by_recovery;
  int recovery_words = 12;
  std::string recovery_secret;

  static ArchivedKeys of(const keyfile::KeyFile& key_file, std::uint64_t gen);

  // A key file that opens like the archived one, for the key file's own
  // open operations. It wraps no database key.
  keyfile::KeyFile as_key_file() const;

  friend bool operator==(const ArchivedKeys&, const ArchivedKeys&) = default;
};

// Members in their fixed order, two-space indentation.
std::string archived_keys_text(const ArchivedKeys& archive);

// Every member is required; any rule broken gives the key-file-damaged error.
Result<ArchivedKeys> parse_archived_keys(std::string_view text);

// "kluce-stare-<gen>.json"
std::string archive_file_name(std::uint64_t gen);

}  // namespace talvoris::generations
