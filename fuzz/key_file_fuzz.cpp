// Arbitrary text as a key file "kluce.json", and its Base64 containers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/key_container.h"
#include "encoding/base64.h"
#include "fuzz_failure.h"
#include "keyfile/key_file.h"

namespace {

using talvoris::fuzz::property_broken;

// A wrapping key of no practice: the containers of made-up input never open,
// but every check before the decryption runs on them.
constexpr std::array<std::uint8_t, 32> kFixedKey = {1, 2, 3, 4, 5, 6, 7, 8};

enum class Kind { wrapped_key, sealed_secret, salt };

void check_base64_member(const std::string& text, Kind kind, std::string_view label) {
  auto bytes = talvoris::base64_decode(text);
  if (!bytes) return;
  // Strict Base64 has one spelling per byte string.
  if (talvoris::base64_encode(*bytes) != text) {
    property_broken("a Base64 member decodes but encodes to another text");
  }
  if (kind == Kind::salt) return;
  auto opened = kind == Kind::wrapped_key
                    ? talvoris::crypto::unwrap_key(kFixedKey, label, *bytes)
                    : talvoris::crypto::open_sealed_secret(kFixedKey, label, *bytes);
  if (std::holds_alternative<talvoris::crypto::SecretBytes>(opened)) {
    property_broken("a made-up container opened under a key it was not made with");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talvoris::keyfile;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = parse_key_file(text);
  if (!parsed) return 0;

  // A key file that loads never asks for a derivation the program refuses.
  if (!kdf_params_usable(parsed->kdf.params)) property_broken("a key file with an unusable kdf loads");
  if (parsed->recovery_words != 12 && parsed->recovery_words != 24) {
    property_broken("a key file with other than 12 or 24 words loads");
  }

  // The canonical text (as the program writes it) reads back to the same key
  // file and prints as itself again.
  std::string canonical = key_file_text(*parsed);
  auto again = parse_key_file(canonical);
  if (!again || !(*again == *parsed)) property_broken("a key file reads back as another one");
  if (key_file_text(*again) != canonical) property_broken("the canonical key file text is not stable");

  check_base64_member(parsed->kdf.salt, Kind::salt, {});
  check_base64_member(parsed->by_password, Kind::wrapped_key, "talvoris/master/password");
  check_base64_member(parsed->by_recovery, Kind::wrapped_key, "talvoris/master/recovery");
  check_base64_member(parsed->db_key, Kind::wrapped_key, "talvoris/db");
  check_base64_member(parsed->recovery_secret, Kind::sealed_secret, "talvoris/recovery-secret");
  if (parsed->hello) {
    check_base64_member(parsed->hello->by_device, Kind::wrapped_key,
                        "talvoris/master/windows-hello");
  }
  return 0;
}
