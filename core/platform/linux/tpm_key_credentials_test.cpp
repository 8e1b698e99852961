/*
 * Tests TpmKeyCredentials against a software TPM, with a fresh temporary key folder per test. The
 * first fixture checks support detection, repeatable signatures, file permissions, and wrong-PIN,
 * missing-key and lock-out answers. The derived fixture creates a vault and drives the same
 * provider through the core's quick-unlock commands.
 */
#include "platform/linux/tpm_key_credentials.h"

#include <gtest/gtest.h>

#include "testing/outcomes.h"
#include "testing/software_tpm.h"
#include "testing/test_core.h"

namespace talvoris::platform {
namespace {

namespace fs = std::filesystem;
using talvoris::testing::args;
using talvoris::testing::code_of;
using talvoris::testing::message_of;

// A fixed 32-byte challenge, so repeated calls sign the same input.
const std::vector<std::uint8_t> kChallenge(32, 0x5c);
constexpr std::string_view kName = "Talvoris-hlavna";

// Empty unless the answer is a signature, so comparing a status or failure with a real signature
// fails instead of throwing.
std::vector<std::uint8_t> bytes_of(const KeyCredentialSignature& answer) {
  const auto* signature = std::get_if<crypto::SecretBytes>(&answer);
  if (signature == nullptr) return {};
  return {signature->span().begin(), signature->span().end()};
}

std::optional<KeyCredentialStatus> status_of(const KeyCredentialSignature& answer) {
  if (const auto* status = std::get_if<KeyCredentialStatus>(&answer)) return *status;
  return std::nullopt;
}

// Empty text for a signature and also for a status, so ASSERT_EQ(failure_of(x), "") rejects only
// call failures.
std::string failure_of(const KeyCredentialSignature& answer) {
  const auto* failed = std::get_if<KeyCredentialCallFailed>(&answer);
  return failed != nullptr ? failed->system_text : "";
}

class TpmKeyCredentialsTest : public ::testing::Test {
 protected:
  // Stops with a setup hint when the simulator is not running, rather than letting every call
  // fail.
  void SetUp() override {
    ASSERT_TRUE(tpm.running()) << "swtpm did not start (scripts/setup installs it)";
  }

  talvoris::testing::SoftwareTpm tpm;
  talvoris::testing::TempFolder keys;
  // The key subfolder does not exist yet, so create_and_sign must make it.
  TpmKeyCredentials provider{tpm.tcti(), keys.path() / "rychle-odomknutie"};
};

TEST_F(TpmKeyCredentialsTest, WithoutATpmNothingIsSupported) {
  EXPECT_TRUE(provider.is_supported());
  // A device path inside the temporary folder that is never created, so is_supported fails its
  // pre-check.
  TpmKeyCredentials missing("device:" + (keys.path() / "tpmrm0").string(), keys.path());
  EXPECT_FALSE(missing.is_supported());
}

TEST_F(TpmKeyCredentialsTest, TheSameChallengeAlwaysSignsTheSame) {
  auto created = provider.create_and_sign(kName, "4711", kChallenge);
  ASSERT_EQ(failure_of(created), "");
  std::vector<std::uint8_t> signature = bytes_of(created);
  EXPECT_EQ(signature.size(), 256u);  // RSA-2048
  // RSASSA-PKCS1-v1_5 has no random padding, so the reopened key signs the same challenge to the
  // same bytes.
  EXPECT_EQ(bytes_of(provider.open_and_sign(kName, "4711", kChallenge)), signature);
  std::vector<std::uint8_t> other(32, 0x5d);
  EXPECT_NE(bytes_of(provider.open_and_sign(kName, "4711", other)), signature);
  // Only the key's wrapped form is on disk, readable by its owner alone.
  auto file = keys.path() / "rychle-odomknutie" / "Talvoris-hlavna.tpm";
  ASSERT_TRUE(fs::exists(file));
  // Only the group bits of the file's mode are checked here.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::group_all, fs::perms::none);

  // A new key for the same name signs differently.
  auto again = provider.create_and_sign(kName, "4711", kChallenge);
  // The TPM generates a new key, so its signature differs from the first key's.
  EXPECT_NE(bytes_of(again), signature);
}

TEST_F(TpmKeyCredentialsTest, AWrongPinAndAMissingKeyAreTold) {
  ASSERT_EQ(failure_of(provider.create_and_sign(kName, "4711", kChallenge)), "");
  // One digit off the creating PIN, so the TPM's auth failure comes back as wrong_pin.
  EXPECT_EQ(status_of(provider.open_and_sign(kName, "4712", kChallenge)),
            KeyCredentialStatus::wrong_pin);
  EXPECT_EQ(status_of(provider.open_and_sign("Talvoris-ina", "4711", kChallenge)),
            KeyCredentialStatus::not_found);
  EXPECT_TRUE(provider.remove(kName));
  EXPECT_EQ(status_of(provider.open_and_sign(kName, "4711", kChallenge)),
            KeyCredentialStatus::not_found);
  // A second remove of the same name still succeeds.
  EXPECT_TRUE(provider.remove(kName));  // already gone
  // A path-like name is stopped by usable_name and reads as not_found.
  EXPECT_EQ(status_of(provider.open_and_sign("../kluce", "4711", kChallenge)),
            KeyCredentialStatus::not_found);
}

TEST_F(TpmKeyCredentialsTest, TheTpmsLockOutIsReportedAsLocked) {
  ASSERT_EQ(failure_of(provider.create_and_sign(kName, "4711", kChallenge)), "");
  std::optional<KeyCredentialStatus> status;
  // Keeps guessing until the answer stops being wrong_pin. 64 tries only caps the loop.
  for (int attempt = 0; attempt < 64; ++attempt) {
    status = status_of(provider.open_and_sign(kName, "0000", kChallenge));
    if (status != KeyCredentialStatus::wrong_pin) break;
  }
  EXPECT_EQ(status, KeyCredentialStatus::security_device_locked);
  // Once locked, even the right PIN is refused.
  EXPECT_EQ(status_of(provider.open_and_sign(kName, "4711", kChallenge)),
            KeyCredentialStatus::security_device_locked);
}

// The whole road through the commands, with the simulator as the computer's TPM.
class TpmQuickUnlockTest : public TpmKeyCredentialsTest {
 protected:
  void SetUp() override {
    TpmKeyCredentialsTest::SetUp();
    // The commands now use the simulator, and vault_create gives them a vault to lock and unlock.
    core.restart_with_key_credentials(provider);
    ASSERT_EQ(code_of(core.call("vault_create",
                                args({{"password", "správne heslo 1"},
                                      {"secret", "BwcHBwcHBwcHBwcHBwcHBw=="}}))),
              "ok");
  }
  Outcome unlock(std::string_view pin) {
    return core.call("vault_unlock_hello", args({{"pin", pin}}));
  }
  fs::path key_file() const { return keys.path() / "rychle-odomknutie" / "Talvoris-hlavna.tpm"; }

  talvoris::testing::TestCore core;
};

TEST_F(TpmQuickUnlockTest, EnableLockAndUnlockWithThePin) {
  ASSERT_EQ(code_of(core.call("hello_status")), "ok");
  // Available because is_supported succeeds, and not enabled before hello_enable.
  EXPECT_EQ(to_line(std::get<Json>(core.call("hello_status"))),
            R"({"available":true,"enabled":false})");
  ASSERT_EQ(code_of(core.call("hello_enable", args({{"pin", "4711"}}))), "ok");
  ASSERT_EQ(code_of(core.call("vault_lock")), "ok");
  Outcome wrong = unlock("1234");
  // A wrong PIN answers with code hello and a message, not with a failure.
  EXPECT_EQ(code_of(wrong), "hello");
  EXPECT_EQ(message_of(wrong), "Nesprávny PIN – skúste znova alebo zadajte heslo.");
  EXPECT_EQ(code_of(unlock("4711")), "ok");
  EXPECT_TRUE(std::get<Json>(core.call("vault_status"))["unlocked"].get<bool>());

  ASSERT_EQ(code_of(core.call("hello_disable")), "ok");
  // Disabling leaves no key file behind.
  EXPECT_FALSE(fs::exists(key_file()));
}

TEST_F(TpmQuickUnlockTest, TheTpmsLockOutReadsAsLocked) {
  ASSERT_EQ(code_of(core.call("hello_enable", args({{"pin", "4711"}}))), "ok");
  ASSERT_EQ(code_of(core.call("vault_lock")), "ok");
  Outcome outcome;
  for (int attempt = 0; attempt < 64; ++attempt) {
    outcome = unlock("0000");
    // Our own limiter steps in after five wrong PINs; time passes for it.
    if (code_of(outcome) == "wait") core.clock().advance(std::chrono::hours(1));
    // Stops at the first message containing the word from the lock-out message checked below.
    if (message_of(outcome).find("zablokované") != std::string::npos) break;
  }
  EXPECT_EQ(code_of(outcome), "hello");
  EXPECT_EQ(message_of(outcome),
            "Rýchle odomknutie (TPM) je dočasne zablokované (veľa pokusov). Zadajte heslo.");
}

TEST_F(TpmQuickUnlockTest, StartingOverDeletesTheKey) {
  ASSERT_EQ(code_of(core.call("hello_enable", args({{"pin", "4711"}}))), "ok");
  ASSERT_TRUE(fs::exists(key_file()));
  // Starting over with a new password and secret removes the TPM key file too.
  ASSERT_EQ(code_of(core.call("vault_start_over",
                              args({{"gen", 1},
                                    {"stamp", "2026-01-05-0930"},
                                    {"password", "nové heslo 1234"},
                                    {"secret", "AgICAgICAgICAgICAgICAg=="}}))),
            "ok");
  EXPECT_FALSE(fs::exists(key_file()));
}

}  // namespace
}  // namespace talvoris::platform
