/*
 * Exercises the generation commands through a test core that SetUp creates with the old password
 * and secret, plus a one-row table. The tests check that a start over keeps the database readable
 * and that its archive brings old client keys back. They also check that refusals leave the whole
 * home tree unchanged, that bad arguments are rejected and a retry after a weak password succeeds,
 * and that safety copies are synced in order. Finally they check that an existing archive is never
 * overwritten and that rewrap failures count against the same limiter as password checks.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "crypto/key_container.h"
#include "encoding/base64.h"
#include "fileio/testing/faulty_file_system.h"
#include "generations/safety_copies.h"
#include "keyfile/key_file_folder.h"
#include "keyfile/key_hierarchy.h"
#include "platform/random.h"
#include "testing/outcomes.h"
#include "testing/test_core.h"

namespace talvoris {
namespace {

using testing::args;
using testing::code_of;
using testing::file_text;
using testing::message_of;

namespace fs = std::filesystem;

constexpr std::string_view kOldPassword = "staré heslo 123";
constexpr std::string_view kNewPassword = "nové heslo 1234";
// The old secret is 16 bytes and the new one 32, so the two generations differ in recovery word
// count.
const std::string kOldSecret = base64_encode(std::vector<std::uint8_t>(16, 1));
const std::string kNewSecret = base64_encode(std::vector<std::uint8_t>(32, 2));
constexpr std::string_view kStamp = "2026-01-05-0930";

// Every path under `folder` with a digest of its content. The database's
// shared-memory index changes with every reader and is left out.
std::map<std::string, std::size_t> tree(const fs::path& folder) {
  std::map<std::string, std::size_t> files;
  std::error_code ignored;
  // A missing folder gives an empty map, so a tree that stays missing still compares equal.
  if (!fs::exists(folder, ignored)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string path = entry.path().string();
    // The -shm file stays listed by path, with digest 0; directories get 0 as well.
    bool compare_content = entry.is_regular_file() && !path.ends_with("-shm");
    files[path] = compare_content ? std::hash<std::string>{}(file_text(entry.path())) : 0;
  }
  return files;
}

class GenerationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The row written here is read back after a start over to show that the database key did not
    // change.
    ASSERT_EQ(code_of(core.call("vault_create",
                                args({{"password", kOldPassword}, {"secret", kOldSecret}}))),
              "ok");
    core.call("db_exec", args({{"sql", "CREATE TABLE t(a); INSERT INTO t VALUES ('kalendár')"}}));
  }

  Outcome start_over(std::int64_t gen = 1, std::string_view stamp = kStamp,
                     std::string_view password = kNewPassword) {
    return core.call("vault_start_over", args({{"gen", gen},
                                               {"stamp", stamp},
                                               {"password", password},
                                               {"secret", kNewSecret}}));
  }

  // The master key the key file on disk opens with `password`, as a test
  // that knows the password can find it.
  crypto::MasterKey master_key(std::string_view password) {
    platform::SystemFileSystem files;
    auto key_file = keyfile::load_key_file(files, core.data_folder());
    // value() throws if the password does not open the key file, which fails the test.
    return std::move(keyfile::open_by_password(**key_file, password).value());
  }

  std::string wrap_client_key(const crypto::MasterKey& master, const std::string& client,
                              std::uint8_t fill) {
    std::array<std::uint8_t, 32> key;
    key.fill(fill);
    platform::SystemRandom random;
    // The label must match the one the rewrap builds from the id, or results[0] below would not
    // unwrap under it.
    return base64_encode(*crypto::wrap_key(master.bytes(), "talvoris/client/" + client, key, random));
  }

  fs::path backups() const { return core.home() / "Documents" / "Talvoris zálohy"; }

  testing::TestCore core;
};

TEST_F(GenerationTest, StartOverKeepsTheDatabaseAndRewrapsOldClientKeys) {
  // Wrapped under the old master key, before any start over.
  std::string old_wrapped = wrap_client_key(master_key(kOldPassword), "K1", 0x11);
  core.restart();
  ASSERT_EQ(code_of(core.call("db_open")), "ok");

  Outcome archive = start_over();
  ASSERT_EQ(code_of(archive), "ok") << message_of(archive);
  std::string archive_text = std::get<Json>(archive).get<std::string>();
  // The archive text starts with v, then gen, in fixed order with two-space indentation.
  EXPECT_TRUE(archive_text.starts_with("{\n  \"v\": 1,\n  \"gen\": 1,\n  \"kdf\": {"));
  EXPECT_EQ(file_text(core.data_folder() / "kluce-stare-1.json"), archive_text);
  // The copy folder name is the safety-copy prefix, then the stamp, then "-" and the generation.
  fs::path copies = backups() / "pred-novym-heslom-2026-01-05-0930-1";
  EXPECT_TRUE(fs::exists(copies / "talvoris.db"));
  EXPECT_EQ(file_text(copies / "kluce-stare-1.json"), archive_text);

  Json status = std::get<Json>(core.call("vault_status"));
  EXPECT_TRUE(status["unlocked"].get<bool>());
  // After a start over with the 32-byte secret, the status reports 24 recovery words.
  EXPECT_EQ(status["recoveryWords"], 24);
  EXPECT_EQ(to_line(std::get<Json>(core.call(
                "db_all", args({{"sql", "SELECT a FROM t"}, {"params", Json::array()}})))),
            R"([{"a":"kalendár"}])");

  std::string new_client = wrap_client_key(master_key(kNewPassword), "K2", 0x22);
  // One key from the old generation, one made after the start over, and one whose id breaks the
  // identifier rule.
  Json keys = Json::array({args({{"id", "K1"}, {"wrapped", old_wrapped}}),
                           args({{"id", "K2"}, {"wrapped", new_client}}),
                           args({{"id", "../x"}, {"wrapped", old_wrapped}})});
  Outcome rewrapped = core.call("vault_old_rewrap", args({{"archive", archive_text},
                                                          {"password", kOldPassword},
                                                          {"secret", nullptr},
                                                          {"keys", keys}}));
  ASSERT_EQ(code_of(rewrapped), "ok");
  Json results = std::get<Json>(rewrapped);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[1], "") << "a key made after the start over is not the old master key's";
  EXPECT_EQ(results[2], "") << "ids follow the identifier rule";
  // Opening the result with the new master key under the same label, and finding the fill byte
  // 0x11, shows that the old key was rewrapped.
  auto container = base64_decode(results[0].get<std::string>());
  crypto::Opened opened =
      crypto::unwrap_key(master_key(kNewPassword).bytes(), "talvoris/client/K1", *container);
  ASSERT_TRUE(std::holds_alternative<crypto::SecretBytes>(opened));
  EXPECT_EQ(std::get<crypto::SecretBytes>(opened).data()[0], 0x11);

  // The old recovery secret opens the archive too, after a wrong password.
  Outcome by_secret = core.call("vault_old_rewrap", args({{"archive", archive_text},
                                                          {"password", "zlé heslo 1234"},
                                                          {"secret", kOldSecret},
                                                          {"keys", Json::array({keys[0]})}}));
  // A non-empty result means the wrong password was passed over and the old secret opened the
  // archive.
  EXPECT_NE(std::get<Json>(by_secret)[0], "");

  EXPECT_EQ(std::get<Json>(core.call("vault_old_archive", args({{"gen", 1}}))), archive_text);
  EXPECT_EQ(code_of(core.call("vault_old_forget", args({{"gen", 1}}))), "ok");
  EXPECT_TRUE(std::get<Json>(core.call("vault_old_archive", args({{"gen", 1}}))).is_null());
  // One copy folder was made, so one is cleared.
  EXPECT_EQ(std::get<Json>(core.call("vault_raw_copies_clear")), 1);
  EXPECT_FALSE(fs::exists(copies));
}

// The cases run in order on one core, so each starts from the state the previous one left; the
// tree is taken after `prepare`, so only the start over itself is measured.
TEST_F(GenerationTest, RefusalsChangeNothingOnDisk) {
  struct Case {
    const char* what;
    void (*prepare)(testing::TestCore&);
    std::string code;
    std::string message;
  };
  const Case cases[] = {
      {"credential deleted",
       [](testing::TestCore& c) { (void)c.credentials().remove("eu.talvoris.app", "database-key"); },
       "key-missing",
       "Kľúč databázy v systémovom trezore kľúčov chýba – bez hesla sa nedá začať odznova."},
      {"credential of random bytes",
       [](testing::TestCore& c) {
         (void)c.credentials().write("eu.talvoris.app", "database-key",
                                     std::vector<std::uint8_t>(32, 0x5a));
       },
       "key-missing",
       "Kľúč databázy v systémovom trezore kľúčov nesedí – bez hesla sa nedá začať odznova."},
      {"strict mode",
       [](testing::TestCore& c) { c.call("vault_set_strict", args({{"on", true}})); },
       "strict",
       "Prísny režim – kľúč databázy nie je v systémovom trezore kľúčov, bez hesla sa nedá začať "
       "odznova."},
  };
  for (const auto& c : cases) {
    c.prepare(core);
    auto before = tree(core.home());
    Outcome refused = start_over();
    EXPECT_EQ(code_of(refused), c.code) << c.what;
    EXPECT_EQ(message_of(refused), c.message) << c.what;
    EXPECT_EQ(tree(core.home()), before) << c.what;
  }
}

TEST_F(GenerationTest, GenerationAndStampAreValidated) {
  // Refused are generations 0 and -1, and stamps that use slashes, have 21 characters, are empty,
  // or contain a space.
  const std::pair<std::int64_t, std::string> refused[] = {
      {0, "2026-01-05-0930"}, {-1, "2026-01-05-0930"}, {1, "2026/01/05"},
      {1, std::string(21, '1')}, {1, ""}, {1, "2026-01-05 0930"},
  };
  for (const auto& [gen, stamp] : refused) {
    Outcome outcome = start_over(gen, stamp);
    EXPECT_EQ(code_of(outcome), "other") << gen << " " << stamp;
    EXPECT_EQ(message_of(outcome), "Neplatná generácia alebo čas.") << stamp;
  }
  // 20 characters pass where 21 fail, so 20 is the longest stamp accepted.
  EXPECT_EQ(code_of(start_over(1, std::string(20, '9'))), "ok");
}

TEST_F(GenerationTest, AWeakPasswordLeavesTheArchiveAndASecondRunSucceeds) {
  // The archive is written before the password is rejected, and it holds the wrappings that are
  // still current.
  Outcome weak = start_over(1, kStamp, "krátke 9z");
  EXPECT_EQ(code_of(weak), "weak-password");
  EXPECT_TRUE(fs::exists(core.data_folder() / "kluce-stare-1.json"));
  // Pending: the archive holds the current wrappings, so it is taken back.
  EXPECT_TRUE(std::get<Json>(core.call("vault_old_archive", args({{"gen", 1}}))).is_null());
  EXPECT_FALSE(fs::exists(core.data_folder() / "kluce-stare-1.json"));

  EXPECT_EQ(code_of(start_over(1, kStamp, "krátke 9z")), "weak-password");
  // Each of the three calls left a copy folder; because the name was taken, the second and third
  // got -2 and -3.
  ASSERT_EQ(code_of(start_over()), "ok") << "the identical archive is accepted";
  EXPECT_TRUE(fs::exists(backups() / "pred-novym-heslom-2026-01-05-0930-1"));
  EXPECT_TRUE(fs::exists(backups() / "pred-novym-heslom-2026-01-05-0930-1-2"));
  EXPECT_TRUE(fs::exists(backups() / "pred-novym-heslom-2026-01-05-0930-1-3"));
}

TEST(SafetyCopies, TheNewFolderIsForcedToDiskWithItsEntry) {
  testing::TempFolder temp;
  fs::path catalog = temp.path() / "kartoteka";
  fs::path backups = temp.path() / "Talvoris zálohy";
  fs::create_directories(catalog);
  std::ofstream(catalog / "talvoris.db") << "database";
  platform::SystemFileSystem system;
  testing::FaultyFileSystem files(system);
  ASSERT_TRUE(generations::make_safety_copies(files, catalog, backups, kStamp, 1, "{}"));
  // No WAL file exists here, so only the database file is copied.
  const std::vector<std::string> steps = {
      "sync Talvoris zálohy",  // the new folder's entry, before anything goes into it
      "copy talvoris.db talvoris.db",
      "write kluce-stare-1.json",
      "sync pred-novym-heslom-2026-01-05-0930-1",
  };
  EXPECT_EQ(files.steps(), steps);

  testing::FaultyFileSystem failing(system);
  // Failing the very first step, the sync of the backup folder, gives the backup error.
  failing.stop_at_step(0);
  auto failed = generations::make_safety_copies(failing, catalog, backups, kStamp, 1, "{}");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, "backup");
}

TEST_F(GenerationTest, AnotherArchiveOfTheSameGenerationIsNeverOverwritten) {
  // A different archive of generation 1 already lies where the start over would write.
  std::ofstream(core.data_folder() / "kluce-stare-1.json") << "{}";
  Outcome outcome = start_over();
  EXPECT_EQ(code_of(outcome), "exists");
  EXPECT_EQ(message_of(outcome),
            "Archív starých kľúčov tejto generácie už existuje – nič sa neprepísalo.");
  EXPECT_EQ(file_text(core.data_folder() / "kluce-stare-1.json"), "{}");
}

TEST_F(GenerationTest, RewrapChecksCountAgainstTheLimiter) {
  std::string archive = std::get<Json>(start_over()).get<std::string>();
  // With neither password nor secret, the call is refused before any key derivation.
  Outcome none = core.call("vault_old_rewrap", args({{"archive", archive},
                                                     {"password", nullptr},
                                                     {"secret", nullptr},
                                                     {"keys", Json::array()}}));
  EXPECT_EQ(code_of(none), "wrong-password");
  EXPECT_EQ(message_of(none), "Zadajte staré heslo alebo starý obnovovací kľúč.");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(code_of(core.call("vault_old_rewrap", args({{"archive", archive},
                                                          {"password", "zlé heslo 1234"},
                                                          {"keys", Json::array()}}))),
              "wrong-password");
  }
  // This is the fifth wrong attempt after the four rewraps; the correct password that follows is
  // answered with "wait".
  EXPECT_EQ(code_of(core.call("vault_verify_current", args({{"current", "zlé heslo 1234"}}))),
            "wrong-password");
  EXPECT_EQ(code_of(core.call("vault_verify_current", args({{"current", kNewPassword}}))), "wait");
}

}  // namespace
}  // namespace talvoris
