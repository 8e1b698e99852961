// Arbitrary bytes as a chunk file of the file store, under a fixed key.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "files/chunk_format.h"
#include "fuzz_failure.h"

namespace {

using talvoris::files::ChunkPlace;
using talvoris::files::OwnerKey;

const OwnerKey& fixed_key() {
  static const OwnerKey key = *OwnerKey::adopt(
      talvoris::crypto::SecretBytes(std::vector<std::uint8_t>(OwnerKey::kSize, 0x5A)));
  return key;
}

// Nonces from the input itself, so that a run is reproducible.
class InputRandom final : public talvoris::platform::Random {
 public:
  explicit InputRandom(std::uint8_t seed) : seed_(seed) {}
  talvoris::Status fill(std::span<std::uint8_t> out) override {
    for (auto& byte : out) byte = seed_++;
    return talvoris::success();
  }

 private:
  std::uint8_t seed_;
};

}  // namespace

// The first byte picks the chunk's place (index and whether it is the last);
// the rest is the chunk file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talvoris::files;
  if (size == 0) return 0;
  ChunkPlace place{"C1", "01JF2QFILE0000000000000001", static_cast<std::uint64_t>(data[0] >> 1),
                   (data[0] & 1) != 0};
  std::string_view chunk(reinterpret_cast<const char*>(data + 1), size - 1);

  auto opened = open_chunk(fixed_key(), place, chunk);
  if (opened && opened->size() + kChunkOverhead != chunk.size()) {
    talvoris::fuzz::property_broken("an opened chunk's plaintext is not its length less 44");
  }

  // The same bytes as plaintext seal into a chunk that opens to them at its
  // own place only.
  InputRandom random(data[0]);
  std::span<const std::uint8_t> plain(data + 1, size - 1);
  auto sealed = seal_chunk(fixed_key(), place, plain, random);
  if (!sealed) talvoris::fuzz::property_broken("sealing failed");
  auto back = open_chunk(fixed_key(), place, *sealed);
  if (!back || !std::equal(back->span().begin(), back->span().end(), plain.begin(), plain.end())) {
    talvoris::fuzz::property_broken("a sealed chunk does not open to its plaintext");
  }
  ChunkPlace elsewhere = place;
  elsewhere.last = !place.last;
  if (open_chunk(fixed_key(), elsewhere, *sealed)) {
    talvoris::fuzz::property_broken("a chunk opens as the last one and as not the last");
  }
  elsewhere = place;
  elsewhere.index += 1;
  if (open_chunk(fixed_key(), elsewhere, *sealed)) {
    talvoris::fuzz::property_broken("a chunk opens at another index");
  }
  return 0;
}
