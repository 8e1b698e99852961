// Arbitrary bytes as a backup chunk file claiming a name, and as what gets
// sealed into one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backup/chunk_format.h"
#include "crypto/testing/scripted_random.h"
#include "fuzz_failure.h"

namespace {

using talvoris::backup::ChunkKeys;
using talvoris::fuzz::property_broken;
using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t kNameSize = 64;
constexpr std::size_t kNonceSize = 12;

const ChunkKeys& keys() {
  static const ChunkKeys fixed = ChunkKeys::derive(std::vector<std::uint8_t>(32, 7)).value();
  return fixed;
}

std::string_view chars(Bytes bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// The first 64 bytes as the claimed name, the rest as the file: only a
// chunk sealed under these keys for exactly its own content's name opens,
// and sealing what opened again under its nonce gives exactly the file.
void open_as_given(Bytes input) {
  if (input.size() < kNameSize) return;
  std::string_view name = chars(input.first(kNameSize));
  Bytes blob = input.subspan(kNameSize);
  auto opened = keys().open(name, blob);
  if (!opened) return;
  if (keys().name_of(opened->span()) != name) property_broken("a chunk opened under another name");
  talvoris::testing::ScriptedRandom nonce;
  nonce.queue(blob.subspan(4, kNonceSize));
  auto sealed = keys().seal(name, opened->span(), nonce);
  if (!sealed || chars(blob) != *sealed) property_broken("an opened chunk seals again to other bytes");
}

// The input as a flip position, a nonce and a piece: the sealed chunk opens
// to the piece under its name, and with any one byte changed it does not.
void seal_and_tamper(Bytes input) {
  if (input.size() < 2 + kNonceSize) return;
  std::size_t flip_at = input[0] | (std::size_t{input[1]} << 8);
  Bytes piece = input.subspan(2 + kNonceSize);
  talvoris::testing::ScriptedRandom nonce;
  nonce.queue(input.subspan(2, kNonceSize));
  std::string name = keys().name_of(piece);
  auto sealed = keys().seal(name, piece, nonce);
  if (!sealed || sealed->size() != piece.size() + 32) property_broken("a sealed chunk has the wrong size");
  Bytes blob(reinterpret_cast<const std::uint8_t*>(sealed->data()), sealed->size());
  auto opened = keys().open(name, blob);
  if (!opened || !std::ranges::equal(opened->span(), piece)) property_broken("a sealed chunk does not open");
  std::string tampered = *sealed;
  tampered[flip_at % tampered.size()] ^= 0x01;
  if (keys().open(name, Bytes(reinterpret_cast<const std::uint8_t*>(tampered.data()), tampered.size()))) {
    property_broken("a chunk with a changed byte opens");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes input(data, size);
  open_as_given(input);
  seal_and_tamper(input);
  return 0;
}
