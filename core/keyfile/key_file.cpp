/*
 * Parses and writes the JSON text of a key file. parse_key_file parses without exceptions.
 * parse_document then checks the version and each required member through the member,
 * uint32_member and string_member helpers. Any member that is missing, of the wrong type or out of
 * range gives the one damaged error, and optional members are checked only when present.
 * kdf_from_json also applies kdf_params_usable and the 16-byte salt rule, so a costly derivation
 * is refused before it starts.
 */
#include "keyfile/key_file.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "commands/vault_errors.h"
#include "encoding/base64.h"

namespace talvoris::keyfile {
namespace {

constexpr std::size_t kSaltSize = 16;

// No key file this program writes comes near these. 1 GiB is sixteen times
// the memory of every new password, and the memory-passes product allows
// sixteen times its work (a few seconds); anything beyond can only come from
// damage or an attacker.
constexpr std::uint32_t kMaxMemoryKib = 1u << 20;
// With kNewPasswordKdf {65536, 3, 1} this is 16 × 65536 × 3 = 3,145,728 KiB-passes. At 65536 KiB
// that allows up to 48 passes; at the 1 GiB cap it allows 3.
constexpr std::uint64_t kMaxWork = 16ull * kNewPasswordKdf.memory_kib * kNewPasswordKdf.iterations;

Error damaged() { return vault_error(VaultError::key_file_damaged); }

// The returned pointer points into `object` and is valid only while that Json lives and is
// unchanged.
const Json* member(const Json& object, std::string_view name) {
  auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

// is_number_unsigned rejects negative and fractional numbers. A value above 4294967295 is refused
// rather than truncated.
std::optional<std::uint32_t> uint32_member(const Json& object, std::string_view name) {
  const Json* value = member(object, name);
  if (!value || !value->is_number_unsigned()) return std::nullopt;
  auto number = value->get<std::uint64_t>();
  if (number > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(number);
}

std::optional<std::string> string_member(const Json& object, std::string_view name) {
  const Json* value = member(object, name);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// Both strings are required; other members of the hello object are ignored.
std::optional<Hello> parse_hello(const Json& object) {
  if (!object.is_object()) return std::nullopt;
  auto challenge = string_member(object, "challenge");
  auto by_device = string_member(object, "by_device");
  if (!challenge || !by_device) return std::nullopt;
  return Hello{*challenge, *by_device};
}

Result<KeyFile> parse_document(const Json& document) {
  if (!document.is_object()) return damaged();
  const Json* version = member(document, "v");
  // Only the integer 1 passes; 1.0 is a floating value and 2 is an unknown version, and both count
  // as damaged.
  if (!version || !version->is_number_integer() || version->get<std::int64_t>() != 1) {
    return damaged();
  }
  const Json* kdf_member = member(document, "kdf");
  // An absent kdf member, or one that kdf_from_json refuses, leaves kdf empty, and the check below
  // turns that into damage.
  std::optional<Kdf> kdf = kdf_member ? kdf_from_json(*kdf_member) : std::nullopt;
  auto by_password = string_member(document, "by_password");
  auto by_recovery = string_member(document, "by_recovery");
  auto words = uint32_member(document, "recovery_words");
  auto db_key = string_member(document, "db_key");
  auto recovery_secret = string_member(document, "recovery_secret");
  if (!kdf || !by_password || !by_recovery || !words || (*words != 12 && *words != 24) || !db_key ||
      !recovery_secret) {
    return damaged();
  }

  // hello starts empty and strict false, which is what a file that omits both means.
  KeyFile key_file{*kdf,    *by_password,     *by_recovery, static_cast<int>(*words),
                   *db_key, *recovery_secret, std::nullopt, false};
  // A hello that is present but malformed is damage, not silently dropped.
  if (const Json* hello = member(document, "hello")) {
    key_file.hello = parse_hello(*hello);
    if (!key_file.hello) return damaged();
  }
  // strict must be a real boolean; "strict": 1 is damaged.
  if (const Json* strict = member(document, "strict")) {
    if (!strict->is_boolean()) return damaged();
    key_file.strict = strict->get<bool>();
  }
  return key_file;
}

}  // namespace

// The salt is kept as Base64 text; it is decoded only to check that it holds exactly kSaltSize
// bytes.
std::optional<Kdf> kdf_from_json(const Json& object) {
  if (!object.is_object()) return std::nullopt;
  auto memory_kib = uint32_member(object, "memory_kib");
  auto iterations = uint32_member(object, "iterations");
  auto parallelism = uint32_member(object, "parallelism");
  auto salt = string_member(object, "salt");
  if (!memory_kib || !iterations || !parallelism || !salt) return std::nullopt;
  Kdf kdf{{*memory_kib, *iterations, *parallelism}, *salt};
  auto salt_bytes = base64_decode(kdf.salt);
  if (!kdf_params_usable(kdf.params) || !salt_bytes || salt_bytes->size() != kSaltSize) {
    return std::nullopt;
  }
  return kdf;
}

Json kdf_to_json(const Kdf& kdf) {
  return Json{{"memory_kib", kdf.params.memory_kib},
              {"iterations", kdf.params.iterations},
              {"parallelism", kdf.params.parallelism},
              {"salt", kdf.salt}};
}

// Memory is at least 19456 KiB, with at least 8 KiB per lane. The products are taken in 64 bits,
// so memory × iterations cannot overflow. For example, {19456, 2, 1} passes, while {1048576, 4, 1}
// gives 4,194,304 and exceeds kMaxWork.
bool kdf_params_usable(const crypto::Argon2idParams& params) {
  return params.memory_kib >= 19456 && params.iterations >= 2 && params.parallelism >= 1 &&
         params.parallelism < 16777216 &&
         std::uint64_t{params.memory_kib} >= 8ull * params.parallelism &&
         params.memory_kib <= kMaxMemoryKib &&
         std::uint64_t{params.memory_kib} * params.iterations <= kMaxWork;
}

Result<KeyFile> parse_key_file(std::string_view text) {
  try {
    // With exceptions off, bad syntax yields a discarded value. The catch turns any Json exception
    // that still escapes into the same damaged error.
    Json document = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) return damaged();
    return parse_document(document);
  } catch (const Json::exception&) {
    return damaged();
  }
}

// Writes only the members parse_document reads, with the same names, so a parsed file written
// again parses back to an equal KeyFile.
std::string key_file_text(const KeyFile& key_file) {
  Json document;
  document["v"] = 1;
  document["kdf"] = kdf_to_json(key_file.kdf);
  document["by_password"] = key_file.by_password;
  document["by_recovery"] = key_file.by_recovery;
  document["recovery_words"] = key_file.recovery_words;
  document["db_key"] = key_file.db_key;
  document["recovery_secret"] = key_file.recovery_secret;
  if (key_file.hello) {
    document["hello"] =
        Json{{"challenge", key_file.hello->challenge}, {"by_device", key_file.hello->by_device}};
  }
  // Left out when false, which matches parse_document's default for a missing member.
  if (key_file.strict) document["strict"] = true;
  // Every member is ASCII Base64 in practice; replacing a stray invalid byte
  // keeps serialisation from throwing.
  return document.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace talvoris::keyfile
