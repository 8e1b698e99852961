/*
 * Tests the signing rules with a table of hand-built messages, each marked acceptable or not.
 * Message writes length-prefixed fields with no knowledge of the kinds, so a case can break any
 * rule; helpers build one valid message per kind, and Manifest with manifest_with builds a valid
 * manifest with one thing changed. The same table checks that whatever parses re-encodes to its
 * own bytes, and one test reads the fields of a parsed manifest back.
 */
#include "sealing/prepared_message.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace talvoris::sealing {
namespace {

// The largest number the reader accepts; each "2^53" case uses one more.
constexpr std::uint64_t kLargestNumber = (std::uint64_t{1} << 53) - 1;

Bytes32 filled(std::uint8_t byte) {
  Bytes32 bytes;
  bytes.fill(byte);
  return bytes;
}

// kOwnKey is what acceptable_for_signing is given as the practice's key, kForeignKey any other
// signer, kPrevious a nonzero previous hash, and kZero the all-zero hash that only version 1 may
// carry.
const Bytes32 kOwnKey = filled(0x11);
const Bytes32 kForeignKey = filled(0x22);
const Bytes32 kPrevious = filled(0x33);
const Bytes32 kZero{};

// Writes messages field by field, with no knowledge of the kinds' rules, so
// a test can write any message, well-formed or not.
class Message {
 public:
  // The magic is written raw, without a length prefix, and the kind as the first length-prefixed
  // field; passing another magic makes a frame the parser refuses.
  explicit Message(std::string_view kind, std::string_view magic = "KSM-SIG1") {
    raw(magic);
    text(kind);
  }
  Message& text(std::string_view value) {
    length(value.size());
    return raw(value);
  }
  // Written as a 4-byte length of 32 followed by the 32 bytes, the same shape a text field has.
  Message& bytes(const Bytes32& value) {
    return text({reinterpret_cast<const char*>(value.data()), value.size()});
  }
  // Writes size as the length, then value in size bytes, so number(3, 7) makes a 7-byte field the
  // reader refuses.
  Message& number(std::uint64_t value, std::size_t size = 8) {
    length(size);
    for (std::size_t i = size; i-- > 0;) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
  }
  Message& raw(std::string_view value) {
    out_.insert(out_.end(), value.begin(), value.end());
    return *this;
  }
  std::vector<std::uint8_t> done() const { return out_; }

 private:
  // A 4-byte big-endian length, the prefix every field carries.
  void length(std::size_t size) {
    for (int shift = 24; shift >= 0; shift -= 8) out_.push_back(static_cast<std::uint8_t>(size >> shift));
  }
  std::vector<std::uint8_t> out_;
};

std::vector<std::uint8_t> data_message(std::string_view context, std::string_view data = "x") {
  return Message("data").text(context).text(data).done();
}

// Fields in reader order: context, object id, version, member-list hash (kPrevious here),
// recipient key, signer, wrapped key.
std::vector<std::uint8_t> wrap_message(const Bytes32& signer, std::uint64_t version = 2) {
  return Message("wrap")
      .text("talvoris|case-key")
      .text("case-17")
      .number(version)
      .bytes(kPrevious)
      .text("recipient public key")
      .bytes(signer)
      .text("wrapped key bytes")
      .done();
}

// An empty seal breaks the one-byte minimum of a member-key seal, which the "without a seal" case
// uses.
std::vector<std::uint8_t> member_key_message(std::string_view seal = "sealed key",
                                             std::uint64_t version = 3) {
  return Message("member-key").text("talvoris|centre").text("boris").number(version).text(seal).done();
}

// Defaults pair an admin flag of 1 with seal version 0 and an empty seal, satisfying the rule that
// ties the two; admin is a number so a case can write 2.
struct Member {
  std::string id = "alena";
  std::string role = "admin";
  std::uint64_t admin = 1;
  Bytes32 key = filled(0x41);
  std::uint64_t seal_version = 0;
  std::string seal;
};

// Ids m0000, m0001 and onward ascend as bytes, and each key differs by holding i's low two bytes
// in its first two; member 300 gets key[0] = 44 and key[1] = 1.
std::vector<Member> numbered_members(std::size_t count) {
  std::vector<Member> members(count);
  for (std::size_t i = 0; i < count; ++i) {
    char id[8];
    std::snprintf(id, sizeof id, "m%04zu", i);
    members[i].id = id;
    members[i].key = kZero;
    members[i].key[0] = static_cast<std::uint8_t>(i);
    members[i].key[1] = static_cast<std::uint8_t>(i >> 8);
  }
  return members;
}

struct Manifest {
  std::uint64_t version = 2;
  std::uint64_t epoch = 5;
  Bytes32 previous = kPrevious;
  Bytes32 signer = kOwnKey;
  std::vector<Member> members = numbered_members(2);
  // When set, written in place of the real member count, so a case can state more members than
  // follow.
  std::optional<std::uint32_t> stated_count;  // the member count field, when it lies

  std::vector<std::uint8_t> done() const {
    Message message("manifest");
    message.text("talvoris|centre").number(version).number(epoch).bytes(previous).bytes(signer);
    message.number(stated_count.value_or(static_cast<std::uint32_t>(members.size())), 4);
    for (const auto& m : members) {
      message.text(m.id).text(m.role).number(m.admin, 1).bytes(m.key).number(m.seal_version).text(m.seal);
    }
    return message.done();
  }
};

// Builds the default valid manifest with one change applied, so each refused case breaks exactly
// the rule it names.
template <typename Change>
std::vector<std::uint8_t> manifest_with(Change change) {
  Manifest manifest;
  change(manifest);
  return manifest.done();
}

// The extra byte is too short to be a length prefix, so read_frame fails.
std::vector<std::uint8_t> with_extra_byte(std::vector<std::uint8_t> bytes) {
  bytes.push_back(0);
  return bytes;
}

// The last field still declares one byte but none remain, so read_frame fails.
std::vector<std::uint8_t> without_last_byte(std::vector<std::uint8_t> bytes) {
  bytes.pop_back();
  return bytes;
}

struct Case {
  std::string name;
  std::vector<std::uint8_t> message;
  bool acceptable;
};

// Acceptable cases first, then refused ones. "talvoris|" is 9 bytes, so 1015 more characters make
// a 1024-byte context and 1016 make 1025. Swapping the first two ids puts m0001 before m0000. An
// id of "m" followed by 256 letters still sorts after m0000, so only its 257-byte length breaks a
// rule. The stated count of 3 leaves too few fields for three members.
std::vector<Case> cases() {
  return {
      {"data", data_message("talvoris|case|note"), true},
      {"data with empty data", data_message("talvoris|", ""), true},
      {"data with a context of 1024 bytes", data_message("talvoris|" + std::string(1015, 'c')), true},
      {"wrap", wrap_message(kOwnKey), true},
      {"wrap with the largest exact number", wrap_message(kOwnKey, kLargestNumber), true},
      {"manifest", Manifest().done(), true},
      {"manifest of version 1", manifest_with([](Manifest& m) { m.version = 1; m.previous = kZero; }),
       true},
      {"manifest with a sealed member",
       manifest_with([](Manifest& m) { m.members[1].seal_version = 4; m.members[1].seal = "s"; }),
       true},
      {"manifest of 1000 members", manifest_with([](Manifest& m) { m.members = numbered_members(1000); }),
       true},
      {"manifest of no members", manifest_with([](Manifest& m) { m.members.clear(); }), true},
      {"member-key", member_key_message(), true},

      {"context without talvoris|", data_message("other|case"), false},
      {"context talvoris without |", data_message("talvoris-case"), false},
      {"context of 1025 bytes", data_message("talvoris|" + std::string(1016, 'c')), false},
      {"context not UTF-8", data_message("talvoris|\xC3\x28"), false},
      {"one extra byte", with_extra_byte(data_message("talvoris|x")), false},
      {"one byte short", without_last_byte(data_message("talvoris|x")), false},
      {"other magic", Message("data", "KSM-SIG2").text("talvoris|x").text("d").done(), false},
      {"unknown kind", Message("Data").text("talvoris|x").text("d").done(), false},
      {"data with a third field", Message("data").text("talvoris|x").text("d").text("e").done(), false},
      {"data without its data", Message("data").text("talvoris|x").done(), false},
      {"wrap signed for a foreign key", wrap_message(kForeignKey), false},
      {"wrap with a number of 2^53", wrap_message(kOwnKey, kLargestNumber + 1), false},
      {"manifest signed for a foreign key",
       manifest_with([](Manifest& m) { m.signer = kForeignKey; }), false},
      {"manifest version 1 after a list", manifest_with([](Manifest& m) { m.version = 1; }), false},
      {"manifest version 2 after no list", manifest_with([](Manifest& m) { m.previous = kZero; }),
       false},
      {"manifest version 0", manifest_with([](Manifest& m) { m.version = 0; m.previous = kZero; }),
       false},
      {"manifest epoch of 2^53", manifest_with([](Manifest& m) { m.epoch = kLargestNumber + 1; }),
       false},
      {"members out of order",
       manifest_with([](Manifest& m) { std::swap(m.members[0].id, m.members[1].id); }), false},
      {"member named twice", manifest_with([](Manifest& m) { m.members[1].id = m.members[0].id; }),
       false},
      {"member key given twice",
       manifest_with([](Manifest& m) { m.members[1].key = m.members[0].key; }), false},
      {"manifest of 1001 members",
       manifest_with([](Manifest& m) { m.members = numbered_members(1001); }), false},
      {"member count above the members",
       manifest_with([](Manifest& m) { m.stated_count = 3; }), false},
      {"admin flag of 2", manifest_with([](Manifest& m) { m.members[0].admin = 2; }), false},
      {"seal version 0 with a seal",
       manifest_with([](Manifest& m) { m.members[0].seal = "s"; }), false},
      {"seal version 4 without a seal",
       manifest_with([](Manifest& m) { m.members[0].seal_version = 4; }), false},
      {"seal of 1025 bytes",
       manifest_with([](Manifest& m) {
         // Seal version 1 keeps the seal-version rule satisfied, so only the 1025-byte size
         // exceeds kMaxSeal.
         m.members[0].seal_version = 1;
         m.members[0].seal = std::string(1025, 's');
       }),
       false},
      {"member role not UTF-8", manifest_with([](Manifest& m) { m.members[0].role = "\xED\xA0\x80"; }),
       false},
      {"member id of 257 bytes",
       manifest_with([](Manifest& m) { m.members[1].id = "m" + std::string(256, 'z'); }), false},
      {"member-key without a seal", member_key_message(""), false},
      {"member-key with a number of 2^53", member_key_message("s", kLargestNumber + 1), false},
      {"version of 7 bytes",
       Message("member-key").text("talvoris|c").text("b").number(3, 7).text("s").done(), false},
  };
}

// Every case is judged against kOwnKey, so the foreign-signer cases are refused only for their
// signer.
TEST(PreparedMessage, AcceptsTheFourShapesAndRefusesEveryBrokenRule) {
  for (const auto& c : cases()) {
    EXPECT_EQ(acceptable_for_signing(c.message, kOwnKey), c.acceptable) << c.name;
  }
}

// Whatever parses must encode back to exactly its own bytes; the signing
// rule relies on it and the fuzz target checks it on arbitrary input.
TEST(PreparedMessage, WhatParsesEncodesBackToItsBytes) {
  // Cases that fail to parse are skipped; those refused only for their signer or context prefix
  // still parse and are checked here.
  for (const auto& c : cases()) {
    auto parsed = parse_prepared_message(c.message);
    if (!parsed) continue;
    EXPECT_EQ(encode_prepared_message(*parsed), c.message) << c.name;
  }
}

// The default manifest's second member is m0001, whose key starts with 1 from numbered_members and
// whose admin flag of 1 reads as true.
TEST(PreparedMessage, ParsedFieldsAreTheWrittenOnes) {
  auto bytes = Manifest().done();
  auto parsed = parse_prepared_message(bytes);
  ASSERT_TRUE(parsed);
  const auto& manifest = std::get<ManifestMessage>(*parsed);
  EXPECT_EQ(manifest.scope, "talvoris|centre");
  EXPECT_EQ(manifest.version, 2u);
  EXPECT_EQ(manifest.epoch, 5u);
  EXPECT_EQ(manifest.previous_list_hash, kPrevious);
  EXPECT_EQ(manifest.signer, kOwnKey);
  ASSERT_EQ(manifest.members.size(), 2u);
  EXPECT_EQ(manifest.members[1].id, "m0001");
  EXPECT_EQ(manifest.members[1].role, "admin");
  EXPECT_TRUE(manifest.members[1].admin);
  EXPECT_EQ(manifest.members[1].signing_key[0], 1);
}

}  // namespace
}  // namespace talvoris::sealing
