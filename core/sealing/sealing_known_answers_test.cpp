// Our sealing and signing against bytes made by independent code
// (testdata/make_vectors.py).
#include <gtest/gtest.h>

#include <sodium.h>

#include "crypto/testing/hex.h"
#include "crypto/testing/scripted_random.h"
#include "encoding/base64.h"
#include "sealing/client_key.h"
#include "sealing/prepared_message.h"
#include "sealing/record_seal.h"
#include "sealing/signing_key.h"
#include "sealing/testdata/known_answers.h"

namespace talvoris::sealing {
namespace {

using testing::from_hex;
using testing::to_hex;
namespace vectors = known_answers;

crypto::MasterKey master_key() {
  // Adopts the master key straight from the vector's hex, with no vault involved. The dereference
  // relies on adopt succeeding for this input.
  return *crypto::MasterKey::adopt(crypto::SecretBytes(from_hex(vectors::kMasterKey)));
}

std::string base64_of_hex(std::string_view hex) { return base64_encode(from_hex(hex)); }

TEST(SealingKnownAnswers, ClientKeyIsWrappedUnderItsClientsLabel) {
  testing::ScriptedRandom random;
  // Queued bytes stand in for the random draws, client key first and then the wrap nonce. This
  // makes the wrapped key deterministic, so it must match the vector byte for byte.
  random.queue(from_hex(vectors::kClientKey));
  random.queue(from_hex(vectors::kClientKeyNonce));
  auto wrapped = new_wrapped_client_key(master_key(), vectors::kClientId, random);
  ASSERT_TRUE(wrapped.ok()) << wrapped.error().message;
  EXPECT_EQ(*wrapped, base64_of_hex(vectors::kWrappedClientKey));

  auto unwrapped = unwrap_client_key(master_key(), vectors::kClientId, *wrapped);
  ASSERT_TRUE(unwrapped.ok());
  EXPECT_EQ(to_hex(unwrapped->bytes()), vectors::kClientKey);
}

TEST(SealingKnownAnswers, RecordsSealAndOpenLikeTheIndependentCode) {
  const std::string wrapped = base64_of_hex(vectors::kWrappedClientKey);
  for (const auto& record : vectors::kSealedRecords) {
    SCOPED_TRACE(record.kind);
    RecordAddress address{record.kind, vectors::kClientId, record.record_id};
    auto opened = open_record(master_key(), address, wrapped, base64_of_hex(record.sealed));
    // The anamnesis vector's plaintext is not UTF-8, so only the "record" / not-text error is
    // checked and the re-seal is skipped.
    if (record.kind == "anamnesis") {  // its plaintext is not UTF-8
      ASSERT_FALSE(opened.ok());
      EXPECT_EQ(opened.error(), (Error{"record", "Záznam nie je text."}));
      continue;
    }
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    EXPECT_EQ(*opened, record.text);

    testing::ScriptedRandom random;
    // Feeding the vector's nonce makes seal_record reproduce the vector's sealed bytes exactly.
    // This checks the whole output format, not just that a round trip works.
    random.queue(from_hex(record.nonce));
    auto sealed = seal_record(master_key(), address, wrapped, record.text, random);
    ASSERT_TRUE(sealed.ok()) << sealed.error().message;
    EXPECT_EQ(*sealed, base64_of_hex(record.sealed));
  }
}

TEST(SealingKnownAnswers, SigningKeyAndSignaturesMatchTheIndependentCode) {
  auto signing_key = SigningKey::derive(master_key());
  ASSERT_TRUE(signing_key.ok());
  EXPECT_EQ(to_hex(signing_key->public_key()), vectors::kSigningPublicKey);

  for (const auto& vector : vectors::kSignedMessages) {
    SCOPED_TRACE(vector.shape);
    std::vector<std::uint8_t> message = from_hex(vector.message);
    // Every vector message must pass acceptable_for_signing for this key. Ed25519 signing is
    // deterministic, so each signature must match the vector's hex exactly.
    EXPECT_TRUE(acceptable_for_signing(message, signing_key->public_key()));
    EXPECT_EQ(to_hex(signing_key->sign(message)), vector.signature);
  }
}

}  // namespace
}  // namespace talvoris::sealing
