#pragma once

// The key file "kluce.json" of a catalogue: the Argon2id parameters of the
// password and the practice's master key wrapped three ways, the database key
// wrapped under the master key, and the recovery secret sealed under it.
//
// How the pieces fit:
//   key_file.h         KeyFile, the JSON text and its rejection rules
//   key_file_folder.h  load_key_file / save_key_file / refresh_backup_copy
//   key_hierarchy.h    create_key_file, open_by_password / _recovery_secret /
//                      _device, database_key, recovery_secret, set_password,
//                      set_recovery_secret, set_device_unlock
//
// A typical unlock:
//   platform::SystemFileSystem files;
//   Result<std::optional<KeyFile>> loaded = load_key_file(files, folder);
//   // none: the catalogue is not initialised
//   Result<crypto::MasterKey> master = open_by_password(**loaded, password);
//   refresh_backup_copy(files, folder);
//   Result<crypto::DatabaseKey> db = database_key(**loaded, *master);
//
// Every change is made on a copy (set_password and friends return a changed
// KeyFile), written with save_key_file, and only then put in place. All
// failures are the vault error kinds of commands/vault_errors.h.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/error.h"
#include "commands/json.h"
#include "crypto/argon2id.h"

namespace talvoris::keyfile {

// The parameters every new password gets.
inline constexpr crypto::Argon2idParams kNewPasswordKdf{65536, 3, 1};

struct Kdf {
  crypto::Argon2idParams params;
  std::string salt;  // Base64 of 16 bytes

  friend bool operator==(const Kdf&, const Kdf&) = default;
};

// Quick unlock with a platform authenticator.
struct Hello {
  std::string challenge;  // Base64
  std::string by_device;  // Base64 "KSW1", label "talvoris/master/windows-hello"

  friend bool operator==(const Hello&, const Hello&) = default;
};

// The containers stay Base64 text as in the file: one that does not decode
// counts as damaged only when it is opened, and an untouched member is written
// back exactly as read.
struct KeyFile {
  Kdf kdf;
  std::string by_password;      // "KSW1", label "talvoris/master/password"
  std::string by_recovery;      // "KSW1", label "talvoris/master/recovery"
  int recovery_words = 12;      // 12 or 24
  std::string db_key;           // "KSW1", label "talvoris/db"
  std::string recovery_secret;  // "KSS1", label "talvoris/recovery-secret"
  std::optional<Hello> hello;
  bool strict = false;

  friend bool operator==(const KeyFile&, const KeyFile&) = default;
};

// Whether a key file may ask for this derivation. Beyond the format's lower
// bounds it caps the cost, so a damaged or hostile file is refused at once
// instead of demanding gigabytes of memory or minutes of work.
bool kdf_params_usable(const crypto::Argon2idParams& params);

// The "kdf" object as a key file holds it, and back. None when a rule of the
// key file is broken; archives of older key generations reuse both.
std::optional<Kdf> kdf_from_json(const Json& object);
Json kdf_to_json(const Kdf& kdf);

// The file's text. Any rule broken gives the key-file-damaged error.
Result<KeyFile> parse_key_file(std::string_view text);
// Two-space pretty-printed JSON with the members in their fixed order; "hello"
// only when present, "strict" only when true.
std::string key_file_text(const KeyFile& key_file);

}  // namespace talvoris::keyfile
