// Arbitrary bytes as a message for the practice's signing key.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz_failure.h"
#include "sealing/prepared_message.h"

namespace {

// A public key of no practice; the rule "the signer is the practice itself"
// only needs some fixed key to compare with.
talvoris::sealing::Bytes32 fixed_key() {
  talvoris::sealing::Bytes32 key;
  key.fill(0x5A);
  return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talvoris::sealing;
  ByteView bytes(data, size);
  auto parsed = parse_prepared_message(bytes);
  if (parsed) {
    std::vector<std::uint8_t> encoded = encode_prepared_message(*parsed);
    if (!std::equal(encoded.begin(), encoded.end(), bytes.begin(), bytes.end())) {
      talvoris::fuzz::property_broken("a parsed message encodes back to other bytes");
    }
  }
  if (acceptable_for_signing(bytes, fixed_key()) && !parsed) {
    talvoris::fuzz::property_broken("a message that does not parse is acceptable for signing");
  }
  return 0;
}
