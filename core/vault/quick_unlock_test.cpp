/*
 * Tests the quick-unlock commands (hello_enable, hello_disable, hello_status, vault_unlock_hello)
 * against a TestCore whose key credentials are scripted, so a test chooses how the authenticator
 * answers, how long its signature is and when its prompt returns. Enabling needs a created,
 * unlocked practice, and most tests lock before trying the PIN. The key file kluce.json carries a
 * "hello" record, and tests compare its text before and after a call to show that a refused call
 * wrote nothing. Holding prompts together with send lets a test lock or switch catalogue while an
 * enabling waits.
 */
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <nlohmann/json.hpp>

#include "crypto/testing/hex.h"
#include "encoding/base64.h"
#include "testing/child_process.h"
#include "testing/outcomes.h"
#include "testing/test_core.h"

namespace talvoris {
namespace {

namespace fs = std::filesystem;
using platform::ScriptedKeyCredentials;
using testing::args;
using testing::code_of;
using testing::file_text;
using testing::message_of;

constexpr std::string_view kPassword = "správne heslo 1";
constexpr std::string_view kPin = "4711";
// Sixteen bytes of 7 make the recovery secret, which vault_create receives Base64-encoded.
const std::vector<std::uint8_t> kSecret(16, 7);
// Credential the authenticator holds while quick unlock is on for the main catalogue; tests check
// it appears on enabling and is gone after disabling or a start-over.
constexpr std::string_view kMainCredential = "Talvoris-hlavna";

// The texts as the Linux build shows them.
constexpr std::string_view kCancelled = "Overenie PIN-om ste zrušili.";
constexpr std::string_view kPrefersPassword = "Rýchle odomknutie (TPM): zvolili ste heslo.";
constexpr std::string_view kDeviceLocked =
    "Rýchle odomknutie (TPM) je dočasne zablokované (veľa pokusov). Zadajte heslo.";
constexpr std::string_view kNotFound =
    "Kľúč rýchleho odomknutia sa nenašiel – zapnite rýchle odomknutie znova v Nastaveniach.";
// Of the refusals used here, only this one counts against the attempt limiter; the cancel,
// prefer-password, locked and not-found answers do not.
constexpr std::string_view kWrongPin = "Nesprávny PIN – skúste znova alebo zadajte heslo.";
constexpr std::string_view kDidNotUnlock =
    "Rýchle odomknutie (TPM) záznamy neodomklo – zadajte heslo.";
constexpr std::string_view kChanged = "Kartotéka sa medzitým zmenila – skúste znova.";

class QuickUnlockTest : public ::testing::Test {
 protected:
  // vault_create leaves the practice unlocked, so enable() can follow straight away.
  void create_practice() {
    ASSERT_EQ(code_of(core.call("vault_create", args({{"password", kPassword},
                                                      {"secret", base64_encode(kSecret)}}))),
              "ok");
  }
  Outcome enable(std::string_view pin = kPin) {
    return core.call("hello_enable", args({{"pin", pin}}));
  }
  Outcome unlock(std::string_view pin = kPin) {
    return core.call("vault_unlock_hello", args({{"pin", pin}}));
  }
  void lock() { ASSERT_EQ(code_of(core.call("vault_lock")), "ok"); }
  // std::get throws if vault_status answers with an error instead of Json.
  bool unlocked() { return std::get<Json>(core.call("vault_status"))["unlocked"].get<bool>(); }
  Json hello_status() { return std::get<Json>(core.call("hello_status")); }
  fs::path key_file() const { return core.data_folder() / "kluce.json"; }

  // A call still waiting for its answer.
  std::future<Outcome> send(std::string name, Json a) {
    // The promise is shared so the completion callback, which may run after send has returned,
    // still owns a live promise to fulfil.
    auto answer = std::make_shared<std::promise<Outcome>>();
    auto future = answer->get_future();
    Call c;
    c.name = std::move(name);
    c.args = std::move(a);
    // dispatch returns without waiting for the outcome, which lets the test act while the command
    // sits in a held prompt.
    core.dispatcher().dispatch(std::move(c),
                               [answer](Outcome outcome) { answer->set_value(std::move(outcome)); });
    return future;
  }

  // Every key file of the data folder, by path.
  std::map<fs::path, std::string> key_files() const {
    std::map<fs::path, std::string> files;
    // Recursive because a second catalogue keeps its own kluce.json in a subfolder; with two
    // practices the map has two entries.
    for (const auto& entry : fs::recursive_directory_iterator(core.data_folder())) {
      if (entry.path().filename() == "kluce.json") files[entry.path()] = file_text(entry.path());
    }
    return files;
  }

  testing::TestCore core;
  // Declared after core, so core is already constructed when this reference is bound.
  ScriptedKeyCredentials& authenticator = core.key_credentials();
};

// available follows the authenticator's set_supported, while enabled comes from the key file's
// record and stays true after the vault is locked.
TEST_F(QuickUnlockTest, StatusReadsTheKeyFileAndTheAuthenticator) {
  EXPECT_EQ(to_line(hello_status()), R"({"available":true,"enabled":false})");
  authenticator.set_supported(false);
  EXPECT_EQ(to_line(hello_status()), R"({"available":false,"enabled":false})");
  authenticator.set_supported(true);
  create_practice();
  ASSERT_EQ(code_of(enable()), "ok");
  lock();
  EXPECT_EQ(to_line(hello_status()), R"({"available":true,"enabled":true})");
}

TEST_F(QuickUnlockTest, EnabledQuickUnlockOpensTheLockedPractice) {
  create_practice();
  ASSERT_EQ(code_of(enable()), "ok");
  EXPECT_TRUE(authenticator.holds(kMainCredential));
  lock();
  ASSERT_EQ(code_of(unlock()), "ok");
  EXPECT_TRUE(unlocked());
  EXPECT_EQ(code_of(core.call("db_exec", args({{"sql", "CREATE TABLE t(a)"}}))), "ok");
  // The backup kluce.bak matches kluce.json byte for byte after enabling, so the save that added
  // the record refreshed the backup too.
  EXPECT_EQ(file_text(key_file()), file_text(core.data_folder() / "kluce.bak"));

  // A password change leaves the wrap of the master key as it was.
  ASSERT_EQ(code_of(core.call("vault_change_password",
                              args({{"current", kPassword}, {"password", "iné heslo 12345"}}))),
            "ok");
  lock();
  EXPECT_EQ(code_of(unlock()), "ok");
}

// The record as independent code reads it: the device key is the HKDF of
// the signature the authenticator gives over the challenge.
TEST_F(QuickUnlockTest, TheRecordOpensWithIndependentCode) {
  create_practice();
  ASSERT_EQ(code_of(enable()), "ok");
  const std::string text = file_text(key_file());
  // ordered_json keeps members in file order, so the comparison below also pins that challenge
  // comes before by_device and that no third member exists.
  auto document = nlohmann::ordered_json::parse(text);
  ASSERT_TRUE(document.contains("hello"));
  std::vector<std::string> members;
  for (const auto& [name, value] : document["hello"].items()) members.push_back(name);
  EXPECT_EQ(members, (std::vector<std::string>{"challenge", "by_device"}));
  auto challenge = base64_decode(document["hello"]["challenge"].get<std::string>());
  ASSERT_TRUE(challenge);
  EXPECT_EQ(challenge->size(), 32u);

  // The signature for the stored challenge is taken from the scripted authenticator and handed to
  // the script in hex, together with the password and the recovery secret.
  auto signature = authenticator.signature_of(kMainCredential, *challenge);
  testing::ProcessOutput python = testing::run_program(
      {"/usr/bin/python3", std::string(TALVORIS_SOURCE_DIR) + "/core/keyfile/testdata/open_key_file.py",
       key_file().string(), std::string(kPassword), testing::to_hex(kSecret),
       testing::to_hex(signature)});
  // Exit code 77 is how the script reports missing Python libraries; the test is skipped rather
  // than failed.
  if (python.exit_code == 77) GTEST_SKIP() << "python3-nacl and friends are missing";
  ASSERT_EQ(python.exit_code, 0) << python.out;
  auto opened = nlohmann::json::parse(python.out);
  // The script's by_device and by_password results must agree, and its db_key must equal the
  // database key held in the credential store.
  EXPECT_EQ(opened["by_device"], opened["by_password"]);
  std::vector<std::uint8_t> stored;
  ASSERT_TRUE(core.credentials().read("eu.talvoris.app", "database-key",
                                      [&](auto bytes) { stored.assign(bytes.begin(), bytes.end()); }));
  EXPECT_EQ(opened["db_key"], testing::to_hex(stored));
}

TEST_F(QuickUnlockTest, RefusalsLeaveTheVaultLockedAndCountNothing) {
  create_practice();
  ASSERT_EQ(code_of(enable()), "ok");
  lock();
  const struct {
    ScriptedKeyCredentials::Answer answer;
    std::string_view message;
  } cases[] = {
      {ScriptedKeyCredentials::Answer::cancel, kCancelled},
      {ScriptedKeyCredentials::Answer::prefers_password, kPrefersPassword},
      {ScriptedKeyCredentials::Answer::locked, kDeviceLocked},
      {ScriptedKeyCredentials::Answer::not_found, kNotFound},
  };
  // Two rounds give eight refusals, more than the five wrong PINs that bring the 30-second wait,
  // so a counted refusal would surface as "wait" inside the loop or at the approved unlock.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      authenticator.answer(c.answer);
      Outcome refused = unlock();
      // The expected message is streamed as context so that a failing case names itself.
      EXPECT_EQ(code_of(refused), "hello") << c.message;
      EXPECT_EQ(message_of(refused), c.message);
      EXPECT_FALSE(unlocked());
    }
  }
  // Eight refusals, and no lock-out: none of them was a guess.
  authenticator.answer(ScriptedKeyCredentials::Answer::approve);
  EXPECT_EQ(code_of(unlock()), "ok");
}

TEST_F(QuickUnlockTest, ACredentialDeletedElsewhereIsNotFound) {
  create_practice();
  ASSERT_EQ(code_of(enable()), "ok");
  lock();
  // The credential vanishes from the authenticator only; the key file's record stays, which is why
  // the status still reports enabled.
  ASSERT_TRUE(authenticator.remove(kMainCredential));
  Outcome missing = unlock();
  EXPECT_EQ(code_of(missing), "hello");
  EXPECT_EQ(message_of(missing), kNotFound);
  EXPECT_TRUE(hello_status()["enabled"].get<bool>());
}

TEST_F(QuickUnlockTest, WrongPinsCountLikeWrongPasswords) {
  create_practice();
  ASSERT_EQ(code_of(enable()), "ok");
  lock();
  // Each of five wrong PINs gets the wrong-PIN refusal; the sixth attempt, even with the right
  // PIN, is told to wait 30 s.
  for (int attempt = 1; attempt <= 5; ++attempt) {
    Outcome wrong = unlock("0000");
    EXPECT_EQ(code_of(wrong), "hello") << attempt;
    EXPECT_EQ(message_of(wrong), kWrongPin);
  }
  Outcome waiting = unlock();
  EXPECT_EQ(code_of(waiting), "wait");
  EXPECT_EQ(message_of(waiting), "Príliš veľa nesprávnych pokusov – skúste to znova o 30 s.");
  // The same limiter guards the password.
  EXPECT_EQ(code_of(core.call("vault_unlock", args({{"password", kPassword}}))), "wait");
  // Advancing the test clock by exactly the 30 s ends the wait.
  core.clock().advance(std::chrono::seconds(30));
  EXPECT_EQ(code_of(unlock()), "ok");
}

TEST_F(QuickUnlockTest, WithoutAUsableRecordThereIsNoQuickUnlock) {
  // Before any practice exists there is no key file, and that outcome takes precedence over the
  // missing record.
  EXPECT_EQ(code_of(unlock()), "not-initialized");
  create_practice();
  lock();
  Outcome off = unlock();
  // A practice without quick unlock gives no-hello without the authenticator being asked.
  EXPECT_EQ(code_of(off), "no-hello");
  EXPECT_EQ(message_of(off), "Rýchle odomknutie nie je zapnuté.");

  ASSERT_EQ(code_of(core.call("vault_unlock", args({{"password", kPassword}}))), "ok");
  ASSERT_EQ(code_of(enable()), "ok");
  lock();
  auto document = nlohmann::ordered_json::parse(file_text(key_file()));
  // A challenge that is not Base64 makes the record unusable, with the same no-hello as when no
  // record exists.
  document["hello"]["challenge"] = "nie je base64!";
  std::ofstream(key_file(), std::ios::trunc) << document.dump(2);
  // Restarting after the edit makes the core start from the file as written.
  core.restart();
  EXPECT_EQ(code_of(unlock()), "no-hello");
}

TEST_F(QuickUnlockTest, EnablingAndDisablingNeedTheUnlockedVault) {
  create_practice();
  lock();
  // Both commands receive a pin argument; only the locked check is exercised here.
  for (const char* command : {"hello_enable", "hello_disable"}) {
    Outcome refused = core.call(command, args({{"pin", kPin}}));
    EXPECT_EQ(code_of(refused), "locked") << command;
    EXPECT_EQ(message_of(refused), "Záznamy sú zamknuté.");
  }
  ASSERT_EQ(code_of(core.call("vault_unlock", args({{"password", kPassword}}))), "ok");
  // Three characters, one short of the four the message asks for.
  Outcome short_pin = enable("471");
  EXPECT_EQ(code_of(short_pin), "other");
  EXPECT_EQ(message_of(short_pin), "PIN musí mať aspoň 4 znaky.");
}

TEST_F(QuickUnlockTest, DisablingRemovesRecordAndCredential) {
  create_practice();
  // Already off: the key file is written anyway.
  fs::remove(core.data_folder() / "kluce.bak");
  ASSERT_EQ(code_of(core.call("hello_disable")), "ok");
  EXPECT_TRUE(fs::exists(core.data_folder() / "kluce.bak"));

  ASSERT_EQ(code_of(enable()), "ok");
  ASSERT_EQ(code_of(core.call("hello_disable")), "ok");
  EXPECT_FALSE(authenticator.holds(kMainCredential));
  EXPECT_EQ(file_text(key_file()).find("\"hello\""), std::string::npos);
  lock();
  EXPECT_EQ(code_of(unlock()), "no-hello");
}

TEST_F(QuickUnlockTest, EnablingAgainReplacesKeyAndRecord) {
  create_practice();
  ASSERT_EQ(code_of(enable()), "ok");
  const std::string first = file_text(key_file());
  // Enabling again writes a different record; the old PIN then meets the new credential and is
  // refused as a wrong PIN.
  ASSERT_EQ(code_of(enable("9876")), "ok");
  EXPECT_NE(file_text(key_file()), first);
  lock();
  EXPECT_EQ(message_of(unlock(kPin)), kWrongPin);
  EXPECT_EQ(code_of(unlock("9876")), "ok");
}

TEST_F(QuickUnlockTest, AShortSignatureIsRefusedBeforeItDerivesAKey) {
  create_practice();
  const std::string before = file_text(key_file());
  // A 31-byte signature is refused with the did-not-unlock message and leaves the key file as it
  // was; 32 bytes is accepted a few lines on.
  authenticator.set_signature_length(31);
  Outcome refused = enable();
  EXPECT_EQ(code_of(refused), "hello");
  EXPECT_EQ(message_of(refused), kDidNotUnlock);
  EXPECT_EQ(file_text(key_file()), before);
  authenticator.set_signature_length(32);
  EXPECT_EQ(code_of(enable()), "ok");
}

TEST_F(QuickUnlockTest, ALockDuringThePromptLeavesTheKeyFile) {
  create_practice();
  const std::string before = file_text(key_file());
  authenticator.hold_prompts();
  auto enabling = send("hello_enable", args({{"pin", kPin}}));
  // Waiting until the prompt is open makes the lock land while the enabling is inside it, not
  // before the command starts.
  authenticator.wait_for_open_prompt();
  lock();
  authenticator.release_prompts();
  // On resuming, the enabling finds the vault locked and reports locked.
  Outcome refused = enabling.get();
  EXPECT_EQ(code_of(refused), "locked");
  EXPECT_EQ(file_text(key_file()), before);
}

// The record of one catalogue's prompt never lands in another's key file.
TEST_F(QuickUnlockTest, ACatalogueSwitchDuringThePromptFailsTheEnabling) {
  // The added catalogue becomes the active one, so the first practice belongs to it and its id is
  // read back as active.
  ASSERT_EQ(code_of(core.call("catalog_add", args({{"name", "Škola"}}))), "ok");
  create_practice();
  const std::string school = std::get<Json>(core.call("catalog_list"))["active"];
  ASSERT_EQ(code_of(core.call("catalog_switch", args({{"id", "hlavna"}}))), "ok");
  create_practice();
  const auto before = key_files();
  // One key file per catalogue.
  ASSERT_EQ(before.size(), 2u);

  authenticator.hold_prompts();
  auto enabling = send("hello_enable", args({{"pin", kPin}}));
  authenticator.wait_for_open_prompt();
  // The switch and the unlock happen while the prompt is held, so when it returns the active
  // catalogue is unlocked, yet it is not the catalogue the enabling started on.
  ASSERT_EQ(code_of(core.call("catalog_switch", args({{"id", school}}))), "ok");
  ASSERT_EQ(code_of(core.call("vault_unlock", args({{"password", kPassword}}))), "ok");
  authenticator.release_prompts();
  Outcome refused = enabling.get();
  // The enabling is refused with the changed message; neither key file differs and the now-active
  // catalogue does not report enabled.
  EXPECT_EQ(code_of(refused), "other");
  EXPECT_EQ(message_of(refused), kChanged);
  EXPECT_EQ(key_files(), before);
  EXPECT_FALSE(hello_status()["enabled"].get<bool>());
}

TEST_F(QuickUnlockTest, StartingOverDeletesTheCredential) {
  create_practice();
  ASSERT_EQ(code_of(enable()), "ok");
  // Starting over replaces the practice with a new password and a 32-byte recovery secret.
  ASSERT_EQ(code_of(core.call("vault_start_over",
                              args({{"gen", 1},
                                    {"stamp", "2026-01-05-0930"},
                                    {"password", "nové heslo 1234"},
                                    {"secret", base64_encode(std::vector<std::uint8_t>(32, 2))}}))),
            "ok");
  // After a start-over the credential is gone and the status no longer reports enabled.
  EXPECT_FALSE(authenticator.holds(kMainCredential));
  EXPECT_FALSE(hello_status()["enabled"].get<bool>());
}

}  // namespace
}  // namespace talvoris
