/*
 * Exercises the sealing commands end to end through a TestCore whose vault is created in SetUp.
 * SealingTest's helpers build address arguments and call record_seal or record_open, and
 * SigningTest adds helpers for the public key and sign_prepared. The cases check that a seal is
 * bound to its address and that nonces are fresh. They also check identifier refusals and their
 * excerpts, the not-initialized and locked guards in that order, and that signatures verify with
 * libsodium.
 */
#include <gtest/gtest.h>

#include <sodium.h>

#include "encoding/base64.h"
#include "sealing/prepared_message.h"
#include "testing/outcomes.h"
#include "testing/test_core.h"

namespace talvoris {
namespace {

using testing::args;
using testing::code_of;
using testing::message_of;

constexpr std::string_view kPassword = "správne heslo 1";

class SealingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from a newly created vault with kPassword and a 16-byte secret of sevens.
    // The tests then use it unlocked straight away.
    Outcome created = core.call(
        "vault_create",
        args({{"password", kPassword}, {"secret", base64_encode(std::vector<std::uint8_t>(16, 7))}}));
    ASSERT_EQ(code_of(created), "ok");
  }

  // The command's string result; a failure fails the test.
  std::string text(std::string name, Json arguments = Json::object()) {
    Outcome outcome = core.call(name, std::move(arguments));
    // EXPECT rather than ASSERT, so a failed call is reported with its name and message, and "" is
    // returned so the test can go on.
    EXPECT_EQ(code_of(outcome), "ok") << name << ": " << message_of(outcome);
    auto* result = std::get_if<Json>(&outcome);
    return result && result->is_string() ? result->get<std::string>() : "";
  }

  std::string new_client_key(std::string_view client) {
    return text("client_key_new", args({{"clientId", client}}));
  }

  Json address(std::string_view client, std::string_view wrapped, std::string_view kind,
               std::string_view record) {
    return args({{"clientId", client}, {"wrappedKey", wrapped}, {"kind", kind}, {"recordId", record}});
  }

  // address is taken by value, so adding "text" here, or "sealed" in open, leaves the caller's
  // Json unchanged for reuse.
  Outcome seal(Json address, std::string_view plaintext) {
    address["text"] = plaintext;
    return core.call("record_seal", std::move(address));
  }

  Outcome open(Json address, std::string_view sealed) {
    address["sealed"] = sealed;
    return core.call("record_open", std::move(address));
  }

  testing::TestCore core;
};

TEST_F(SealingTest, ARecordOpensOnlyAtTheAddressItWasSealedFor) {
  std::string c1 = new_client_key("C1");
  std::string sealed = std::get<Json>(seal(address("C1", c1, "note", "R1"), "Ahoj")).get<std::string>();
  EXPECT_EQ(std::get<Json>(open(address("C1", c1, "note", "R1"), sealed)), "Ahoj");

  struct Case {
    std::string name;
    Json address;
    std::string sealed;
  };
  std::string damaged = sealed;
  // Swaps the character at Base64 position 10 for a different letter. The string still decodes,
  // but the sealed bytes are damaged.
  damaged[10] = damaged[10] == 'A' ? 'B' : 'A';
  // Each case changes exactly one thing from the good open above. Every one must give the same
  // code and message, so the refusal never reveals which part was wrong.
  const Case cases[] = {
      {"another record", address("C1", c1, "note", "R2"), sealed},
      {"another kind", address("C1", c1, "plan", "R1"), sealed},
      {"another client with this client's key", address("C2", c1, "note", "R1"), sealed},
      {"another client's key", address("C1", new_client_key("C1"), "note", "R1"), sealed},
      {"a damaged seal", address("C1", c1, "note", "R1"), damaged},
      {"a seal that is not Base64", address("C1", c1, "note", "R1"), "*"},
      {"a wrapped key that is not Base64", address("C1", "*", "note", "R1"), sealed},
  };
  for (const auto& c : cases) {
    Outcome outcome = open(c.address, c.sealed);
    EXPECT_EQ(code_of(outcome), "record") << c.name;
    EXPECT_EQ(message_of(outcome), "Záznam sa nedá otvoriť (iný klient, poškodené údaje).") << c.name;
  }
  // C1's wrapped key presented under client C2 fails at unwrap during sealing too, with the same
  // "record" code.
  Outcome with_bad_key = seal(address("C2", c1, "note", "R1"), "Ahoj");
  EXPECT_EQ(code_of(with_bad_key), "record");
}

TEST_F(SealingTest, SealsAreFreshEachTimeAndTheEmptyTextRoundTrips) {
  std::string key = new_client_key("01JF2Q7X3M8K4N6P9R5T0V2W4Y");
  // "closing" is in kRecordKinds, and "practice" is used here as an ordinary record id.
  Json at = address("01JF2Q7X3M8K4N6P9R5T0V2W4Y", key, "closing", "practice");
  std::string first = std::get<Json>(seal(at, "Ahoj")).get<std::string>();
  std::string second = std::get<Json>(seal(at, "Ahoj")).get<std::string>();
  // Two seals of the same text differ because each draws a fresh nonce, yet either one opens.
  EXPECT_NE(first, second);
  EXPECT_EQ(std::get<Json>(open(at, second)), "Ahoj");

  // An empty text seals and opens back to an empty string.
  std::string empty = std::get<Json>(seal(at, "")).get<std::string>();
  EXPECT_EQ(std::get<Json>(open(at, empty)), "");
}

TEST_F(SealingTest, MalformedIdentifiersAndKindsAreNamedInTheRefusal) {
  std::string key = new_client_key("C1");
  const std::string too_long(65, 'a');
  struct Case {
    std::string client, kind, record, named;
  };
  // too_long has 65 characters, one over the limit. "." and "a b" contain refused characters,
  // empty strings are refused, and "Note" fails because kinds are case-sensitive. The named field
  // is the value the refusal must quote.
  const Case cases[] = {
      {too_long, "note", "R1", too_long}, {"C1", "note", too_long, too_long},
      {"C1", "note", ".", "."},           {"C1", "note", "a b", "a b"},
      {"", "note", "R1", ""},             {"C1", "note", "", ""},
      {"C1", "Note", "R1", "Note"},       {"C1", "", "R1", ""},
      {"C1", "notes", ".", "notes"},  // the kind is checked first
  };
  for (const auto& c : cases) {
    Outcome outcome = seal(address(c.client, key, c.kind, c.record), "x");
    // Malformed identifiers and kinds come back with code "other", unlike the "record" code of
    // failed opens.
    EXPECT_EQ(code_of(outcome), "other") << c.named;
    EXPECT_EQ(message_of(outcome), "Neplatný identifikátor: " + c.named);
  }
  Outcome new_key = core.call("client_key_new", args({{"clientId", "C/1"}}));
  EXPECT_EQ(message_of(new_key), "Neplatný identifikátor: C/1");

  // An identifier of the longest allowed length is fine.
  std::string longest(64, 'Z');
  // Exactly 64 characters is accepted for the client id, the client key and the record id alike.
  EXPECT_EQ(code_of(seal(address(longest, new_client_key(longest), "attachment", longest), "x")), "ok");
}

TEST_F(SealingTest, ALongIdentifierIsCutAtACharacterBoundary) {
  std::string wide;
  // Each "č" is one character but two bytes. With the leading "x", the excerpt keeps "x" plus 69
  // "č": 70 characters in 139 bytes.
  for (int i = 0; i < 100; ++i) wide += "č";  // two bytes each
  Outcome outcome = core.call("client_key_new", args({{"clientId", "x" + wide}}));
  std::string expected = "Neplatný identifikátor: x" + wide.substr(0, 69 * 2);
  EXPECT_EQ(message_of(outcome), expected);
}

TEST_F(SealingTest, EveryCommandNeedsTheKeyFileThenTheUnlockedVault) {
  std::string key = new_client_key("C1");
  std::string sealed = std::get<Json>(seal(address("C1", key, "note", "R1"), "Ahoj")).get<std::string>();
  // Each row pairs a command name with arguments that would succeed, so any failure below comes
  // from the guards alone.
  Json calls[][2] = {
      {"client_key_new", args({{"clientId", "C1"}})},
      {"record_seal", [&] { Json a = address("C1", key, "note", "R1"); a["text"] = "x"; return a; }()},
      {"record_open", [&] { Json a = address("C1", key, "note", "R1"); a["sealed"] = sealed; return a; }()},
      {"signing_public_key", Json::object()},
      {"sign_prepared", args({{"msg", "AAAA"}})},
  };
  // While the vault is locked, every command reports "locked" with the same message.
  ASSERT_EQ(code_of(core.call("vault_lock")), "ok");
  for (const auto& [name, arguments] : calls) {
    Outcome outcome = core.call(name.get<std::string>(), arguments);
    EXPECT_EQ(code_of(outcome), "locked") << name;
    EXPECT_EQ(message_of(outcome), "Záznamy sú zamknuté.");
  }

  // Removing the key file and its backup, then restarting, leaves no practice set up. Every
  // command now reports "not-initialized" rather than "locked", showing the key-file check runs
  // before the lock check.
  std::filesystem::remove(core.data_folder() / "kluce.json");
  std::filesystem::remove(core.data_folder() / "kluce.bak");
  core.restart();
  for (const auto& [name, arguments] : calls) {
    Outcome outcome = core.call(name.get<std::string>(), arguments);
    EXPECT_EQ(code_of(outcome), "not-initialized") << name;
    EXPECT_EQ(message_of(outcome), "Prax ešte nie je nastavená.");
  }
}

class SigningTest : public SealingTest {
 protected:
  sealing::Bytes32 public_key() {
    auto bytes = base64_decode(text("signing_public_key"));
    sealing::Bytes32 key{};
    // The decoded public key must be exactly 32 bytes, the Ed25519 public key size.
    EXPECT_EQ(bytes->size(), key.size());
    std::copy_n(bytes->begin(), key.size(), key.begin());
    return key;
  }

  Outcome sign(std::span<const std::uint8_t> message) {
    return core.call("sign_prepared", args({{"msg", base64_encode(message)}}));
  }
};

TEST_F(SigningTest, ThePublicKeySurvivesAPasswordChange) {
  // The key derives from the master key, not the password. So it must stay the same after a
  // password change, and again after locking and unlocking with the new password.
  sealing::Bytes32 before = public_key();
  ASSERT_EQ(code_of(core.call("vault_change_password",
                              args({{"current", kPassword}, {"password", "iné dlhé heslo"}}))),
            "ok");
  EXPECT_EQ(public_key(), before);
  ASSERT_EQ(code_of(core.call("vault_lock")), "ok");
  ASSERT_EQ(code_of(core.call("vault_unlock", args({{"password", "iné dlhé heslo"}}))), "ok");
  EXPECT_EQ(public_key(), before);
}

TEST_F(SigningTest, SignaturesOfEachShapeVerifyUnderThePublicKey) {
  sealing::Bytes32 key = public_key();
  sealing::Bytes32 hash{};
  hash.fill(7);
  const std::string_view blob = "opaque bytes";
  sealing::ByteView bytes(reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size());
  sealing::ManifestMember member{"alena", "admin", true, hash, 1, bytes};
  // One message of each PreparedMessage alternative. Where a public key appears, it is this
  // vault's own, so acceptable_for_signing lets each one through.
  const sealing::PreparedMessage messages[] = {
      sealing::DataMessage{"talvoris|note", bytes},
      sealing::WrapMessage{"talvoris|case", "case-1", 1, hash, bytes, key, bytes},
      sealing::ManifestMessage{"talvoris|centre", 2, 1, hash, key, {member}},
      sealing::MemberKeyMessage{"talvoris|centre", "alena", 1, bytes},
  };
  for (const auto& message : messages) {
    std::vector<std::uint8_t> encoded = sealing::encode_prepared_message(message);
    Outcome outcome = sign(encoded);
    ASSERT_EQ(code_of(outcome), "ok") << message.index();
    auto signature = base64_decode(std::get<Json>(outcome).get<std::string>());
    // A detached Ed25519 signature is 64 bytes. It is verified over the encoded bytes that were
    // sent, not over the structure.
    ASSERT_EQ(signature->size(), 64u);
    EXPECT_EQ(crypto_sign_verify_detached(signature->data(), encoded.data(), encoded.size(),
                                          key.data()),
              0)
        << message.index();
  }
}

TEST_F(SigningTest, UnreadableAndUnknownMessagesAreRefused) {
  // This msg fails Base64 decoding, so it is refused as "format" with the unreadable-request text
  // before any signing check.
  Outcome not_base64 = core.call("sign_prepared", args({{"msg", "KSM-SIG1"}}));
  EXPECT_EQ(code_of(not_base64), "format");
  EXPECT_EQ(message_of(not_base64), "Neplatná správa na podpis.");

  sealing::Bytes32 foreign{};
  foreign.fill(9);
  const std::string_view blob = "k";
  sealing::ByteView bytes(reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size());
  // Both encode without error but must be refused: the WrapMessage names a foreign key, and the
  // DataMessage has only "talvoris" as its first field. Each gives "format" with kRefusedToSign's
  // text.
  const sealing::PreparedMessage refused[] = {
      sealing::WrapMessage{"talvoris|case", "case-1", 1, foreign, bytes, foreign, bytes},
      sealing::DataMessage{"talvoris", bytes},
  };
  for (const auto& message : refused) {
    Outcome outcome = sign(sealing::encode_prepared_message(message));
    EXPECT_EQ(code_of(outcome), "format");
    EXPECT_EQ(message_of(outcome), "Program odmietol podpísať neznámu správu.");
  }
}

}  // namespace
}  // namespace talvoris
