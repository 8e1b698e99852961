// Arbitrary bytes as a "KSW1" or "KSS1" container, and as what gets sealed
// into one.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "crypto/key_container.h"
#include "crypto/testing/scripted_random.h"
#include "fuzz_failure.h"

namespace {

using namespace talvoris::crypto;
using talvoris::fuzz::property_broken;
using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t kHeaderSize = 28;  // magic and nonce
constexpr std::size_t kTagSize = 16;
constexpr std::string_view kLabel = "talvoris/fuzz";

constexpr std::array<std::uint8_t, 32> kFixedKey = {9, 8, 7, 6, 5, 4, 3, 2, 1};

bool opened_as(const Opened& opened, Bytes plaintext) {
  auto* secret = std::get_if<talvoris::crypto::SecretBytes>(&opened);
  return secret && std::ranges::equal(secret->span(), plaintext);
}

bool failed_with(const Opened& opened, OpenFailure failure) {
  auto* got = std::get_if<OpenFailure>(&opened);
  return got && *got == failure;
}

// The input taken as a container, as the key file hands it over.
void open_as_given(Bytes input) {
  for (bool wrapped : {true, false}) {
    Opened opened = wrapped ? unwrap_key(kFixedKey, kLabel, input)
                            : open_sealed_secret(kFixedKey, kLabel, input);
    bool too_short = input.size() < kHeaderSize + kTagSize;
    if (too_short && !failed_with(opened, OpenFailure::unknown_format)) {
      property_broken("a container shorter than its header and tag is not an unknown format");
    }
    auto* plaintext = std::get_if<talvoris::crypto::SecretBytes>(&opened);
    if (!plaintext) continue;
    // Only a container sealed under this key opens; sealing its plaintext
    // again under its nonce must give exactly its bytes.
    talvoris::testing::ScriptedRandom nonce;
    nonce.queue(input.subspan(4, kHeaderSize - 4));
    auto sealed = wrapped ? wrap_key(kFixedKey, kLabel,
                                     std::span<const std::uint8_t, 32>(plaintext->data(), 32), nonce)
                          : seal_secret(kFixedKey, kLabel, plaintext->span(), nonce);
    if (!sealed || !std::ranges::equal(*sealed, input)) {
      property_broken("an opened container seals again to other bytes");
    }
  }
}

// The input taken as nonce and plaintext: what is sealed opens to itself
// under its own magic and label only, and any changed byte stops it opening.
void seal_and_tamper(Bytes input) {
  if (input.size() < 25) return;
  std::uint8_t flip_at = input[0];
  Bytes nonce_bytes = input.subspan(1, 24);
  Bytes plaintext = input.subspan(25);
  bool wrapped = plaintext.size() == 32 && (flip_at & 0x80) != 0;

  talvoris::testing::ScriptedRandom nonce;
  nonce.queue(nonce_bytes);
  auto sealed = wrapped ? wrap_key(kFixedKey, kLabel, std::span<const std::uint8_t, 32>(plaintext.data(), 32),
                                   nonce)
                        : seal_secret(kFixedKey, kLabel, plaintext, nonce);
  if (!sealed) property_broken("sealing with a label and a nonce failed");
  if (sealed->size() != kHeaderSize + plaintext.size() + kTagSize ||
      !std::ranges::equal(Bytes(*sealed).subspan(4, 24), nonce_bytes)) {
    property_broken("a sealed container does not have the container's layout");
  }

  Opened opened = wrapped ? unwrap_key(kFixedKey, kLabel, *sealed)
                          : open_sealed_secret(kFixedKey, kLabel, *sealed);
  if (!opened_as(opened, plaintext)) property_broken("a sealed container does not open to its plaintext");

  Opened other_label = wrapped ? unwrap_key(kFixedKey, "talvoris/fuzz2", *sealed)
                               : open_sealed_secret(kFixedKey, "talvoris/fuzz2", *sealed);
  if (!failed_with(other_label, OpenFailure::wrong_key)) {
    property_broken("a container opens under another label");
  }
  Opened other_magic = wrapped ? open_sealed_secret(kFixedKey, kLabel, *sealed)
                               : unwrap_key(kFixedKey, kLabel, *sealed);
  if (!failed_with(other_magic, OpenFailure::unknown_format)) {
    property_broken("a container opens under the other magic");
  }

  std::vector<std::uint8_t> tampered = *sealed;
  std::size_t at = flip_at % tampered.size();
  tampered[at] ^= 0x01;
  Opened changed = wrapped ? unwrap_key(kFixedKey, kLabel, tampered)
                           : open_sealed_secret(kFixedKey, kLabel, tampered);
  // A changed magic is an unknown format; a change anywhere else is caught by
  // the tag.
  OpenFailure expected = at < 4 ? OpenFailure::unknown_format : OpenFailure::wrong_key;
  if (!failed_with(changed, expected)) property_broken("a changed container still opens");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes input(data, size);
  open_as_given(input);
  seal_and_tamper(input);
  return 0;
}
