#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

// The only messages the practice's signing key signs. A message is binary,
// all numbers big-endian:
//
//   "KSM-SIG1" | u32 kind length | kind | fields
//
// and each field is a u32 length followed by that many bytes, the fields
// filling the rest exactly. The kind fixes which fields follow, their sizes
// and their limits. A parsed message is a view into the bytes it was parsed
// from and must not outlive them.
namespace talvoris::sealing {

using Bytes32 = std::array<std::uint8_t, 32>;
using ByteView = std::span<const std::uint8_t>;

// Signs data under a context of the caller's choosing.
struct DataMessage {
  std::string_view context;
  ByteView data;
};

// Signs a key wrapped for one recipient of a shared object.
struct WrapMessage {
  std::string_view context;
  std::string_view object_id;
  std::uint64_t version;
  Bytes32 member_list_hash;
  ByteView recipient_key;
  Bytes32 signer;
  ByteView wrapped_key;
};

struct ManifestMember {
  std::string_view id;
  std::string_view role;
  bool admin;
  Bytes32 signing_key;
  std::uint64_t seal_version;
  ByteView seal;  // empty exactly when seal_version is 0
};

// Signs a list of members, chained to the list before it.
struct ManifestMessage {
  std::string_view scope;
  std::uint64_t version;  // from 1; version 1 alone has an all-zero previous hash
  std::uint64_t epoch;
  Bytes32 previous_list_hash;
  Bytes32 signer;
  std::vector<ManifestMember> members;  // strictly ascending by id, keys distinct
};

// Signs a member's sealed key.
struct MemberKeyMessage {
  std::string_view scope;
  std::string_view member_id;
  std::uint64_t version;
  ByteView seal;
};

using PreparedMessage = std::variant<DataMessage, WrapMessage, ManifestMessage, MemberKeyMessage>;

// Every number in a message stays exact in a JavaScript number.
inline constexpr std::uint64_t kMaxMessageNumber = (std::uint64_t{1} << 53) - 1;
inline constexpr std::size_t kMaxManifestMembers = 1000;

// The message in `bytes`, or none when its frame, a field's size, a text's
// encoding, a number or a manifest rule is wrong.
std::optional<PreparedMessage> parse_prepared_message(ByteView bytes);

// The bytes of a message that parse_prepared_message accepted.
std::vector<std::uint8_t> encode_prepared_message(const PreparedMessage& message);

// Whether the practice may sign `bytes`: a message that parses, whose first
// field begins with "talvoris|", whose signer (for wraps and manifests) is the
// practice's own key, and that encodes back to exactly these bytes.
bool acceptable_for_signing(ByteView bytes, const Bytes32& own_public_key);

}  // namespace talvoris::sealing
