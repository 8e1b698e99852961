/*
 * Moves the unlocking parts of a key file (KDF settings, password and recovery wrappings, recovery
 * word count, recovery secret) into an archive record tagged with a generation, and back again.
 * The record is stored as version-1 JSON text. The parser accepts only that exact shape and gives
 * one damaged-file error for every deviation. The archive file name is derived from the generation
 * alone.
 */
#include "generations/archived_keys.h"

#include <limits>

#include "commands/vault_errors.h"

namespace talvoris::generations {
namespace {

// Every parse failure maps to this one error, so callers cannot tell which rule was broken.
Error damaged() { return vault_error(VaultError::key_file_damaged); }

}  // namespace

ArchivedKeys ArchivedKeys::of(const keyfile::KeyFile& key_file, std::uint64_t gen) {
  return ArchivedKeys{gen,
                      key_file.kdf,
                      key_file.by_password,
                      key_file.by_recovery,
                      key_file.recovery_words,
                      key_file.recovery_secret};
}

keyfile::KeyFile ArchivedKeys::as_key_file() const {
  keyfile::KeyFile key_file;
  key_file.kdf = kdf;
  key_file.by_password = by_password;
  key_file.by_recovery = by_recovery;
  key_file.recovery_words = recovery_words;
  key_file.recovery_secret = recovery_secret;
  return key_file;
}

std::string archived_keys_text(const ArchivedKeys& archive) {
  Json document = Json::object();
  document["v"] = 1;
  document["gen"] = archive.gen;
  document["kdf"] = keyfile::kdf_to_json(archive.kdf);
  document["by_password"] = archive.by_password;
  document["by_recovery"] = archive.by_recovery;
  document["recovery_words"] = archive.recovery_words;
  document["recovery_secret"] = archive.recovery_secret;
  // Invalid UTF-8 is replaced rather than thrown on, and non-ASCII text is written as is.
  return document.dump(2, ' ', false, Json::error_handler_t::replace);
}

Result<ArchivedKeys> parse_archived_keys(std::string_view text) {
  auto document = parse_outside_json(text);
  if (!document || !document->is_object()) return damaged();
  const Json& d = *document;
  // Returns a pointer into `d`, valid only while the parsed document lives, or null when the
  // member is missing or is not a string.
  auto text_member = [&](const char* name) -> const std::string* {
    auto found = d.find(name);
    return found != d.end() && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
  };
  auto version = d.find("v");
  auto gen = d.find("gen");
  auto words = d.find("recovery_words");
  auto kdf = d.find("kdf");
  // For example, gen 0 or -3, version 2, or 18 recovery words each give damaged(); kdf only has to
  // be present here, and its shape is checked next.
  if (version == d.end() || !version->is_number_integer() || version->get<std::int64_t>() != 1 ||
      gen == d.end() || !gen->is_number_unsigned() || gen->get<std::uint64_t>() == 0 ||
      words == d.end() || !words->is_number_integer() ||
      (words->get<std::int64_t>() != 12 && words->get<std::int64_t>() != 24) || kdf == d.end()) {
    return damaged();
  }
  auto parsed_kdf = keyfile::kdf_from_json(*kdf);
  const std::string* by_password = text_member("by_password");
  const std::string* by_recovery = text_member("by_recovery");
  const std::string* recovery_secret = text_member("recovery_secret");
  if (!parsed_kdf || !by_password || !by_recovery || !recovery_secret) return damaged();
  // The cast is exact because only 12 or 24 get this far.
  return ArchivedKeys{gen->get<std::uint64_t>(), *parsed_kdf,           *by_password,
                      *by_recovery,              static_cast<int>(words->get<std::int64_t>()),
                      *recovery_secret};
}

std::string archive_file_name(std::uint64_t gen) {
  // Generation 7 gives "kluce-stare-7.json".
  return "kluce-stare-" + std::to_string(gen) + ".json";
}

}  // namespace talvoris::generations
