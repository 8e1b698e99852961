/*
 * Tests the vault and database commands end to end through a TestCore: status fields, creating a
 * practice, locking and unlocking by password or recovery secret, the shared attempt limiter,
 * changing password and recovery secret, strict mode with its decoy credential, and failures of
 * the credential store or the database file. VaultTest supplies helpers that call the commands and
 * read the stored database key back from the credential store. DatabaseOpenTest starts from a
 * restarted core holding a created practice with one row, so db_open must rely on that stored key.
 * core.restart and the test clock let tests cross a restart or a limiter wait.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "encoding/base64.h"
#include "testing/outcomes.h"
#include "testing/test_core.h"

namespace talvoris {
namespace {

using testing::args;
using testing::code_of;
using testing::file_text;
using testing::message_of;

using std::chrono::seconds;

constexpr std::string_view kPassword = "správne heslo 1";
// Sixteen bytes give a 12-word recovery phrase, as status reports after create; 32 bytes give 24.
const std::string kSecret16 = base64_encode(std::vector<std::uint8_t>(16, 7));
// A well-formed secret of the right length that does not belong to the practice, for the
// wrong-recovery case.
const std::string kOtherSecret16 = base64_encode(std::vector<std::uint8_t>(16, 9));

class VaultTest : public ::testing::Test {
 protected:
  Json status() { return std::get<Json>(core.call("vault_status")); }

  void create() {
    ASSERT_EQ(code_of(core.call("vault_create",
                                args({{"password", kPassword}, {"secret", kSecret16}}))),
              "ok");
  }

  Outcome unlock(std::string_view password) {
    return core.call("vault_unlock", args({{"password", password}}));
  }

  // Reads the credential under the given user name and fails the test if the lookup fails; the
  // vector stays empty when nothing was read.
  std::vector<std::uint8_t> stored_database_key(std::string_view user = "database-key") {
    std::vector<std::uint8_t> bytes;
    auto lookup = core.credentials().read("eu.talvoris.app", user, [&](auto stored) {
      bytes.assign(stored.begin(), stored.end());
    });
    EXPECT_TRUE(lookup);
    return bytes;
  }

  testing::TestCore core;
};

TEST_F(VaultTest, StatusOfAFreshCatalogue) {
  // canStartOver is false: status allows it only when initialized, with the database open and
  // strict mode off.
  EXPECT_EQ(to_line(status()),
            R"({"initialized":false,"unlocked":false,"recoveryWords":null,"dbOpen":false,)"
            R"("strict":false,"canStartOver":false})");
  for (const char* command : {"vault_unlock", "vault_recovery_secret", "db_open"}) {
    // Only vault_unlock takes an argument; the other two get an empty object, and all three must
    // answer not-initialized.
    Json a = std::string(command) == "vault_unlock" ? args({{"password", kPassword}}) : Json::object();
    Outcome outcome = core.call(command, a);
    EXPECT_EQ(code_of(outcome), "not-initialized") << command;
    EXPECT_EQ(message_of(outcome), "Prax ešte nie je nastavená.") << command;
  }
}

TEST_F(VaultTest, CreateSetsUpKeysDatabaseAndCredential) {
  create();
  // canStartOver turns true here because the practice is initialized, the database is open and
  // strict mode is off.
  EXPECT_EQ(to_line(status()),
            R"({"initialized":true,"unlocked":true,"recoveryWords":12,"dbOpen":true,)"
            R"("strict":false,"canStartOver":true})");
  auto folder = core.data_folder();
  EXPECT_TRUE(std::filesystem::exists(folder / "kluce.json"));
  EXPECT_EQ(file_text(folder / "kluce.json"), file_text(folder / "kluce.bak"));
  // No talvoris.db.nova may remain once creation has finished.
  EXPECT_FALSE(std::filesystem::exists(folder / "talvoris.db.nova"));
  // The first 15 bytes are not the plain SQLite header, so the database on disk is encrypted.
  EXPECT_NE(file_text(folder / "talvoris.db").substr(0, 15), "SQLite format 3");
  EXPECT_EQ(stored_database_key().size(), 32u);
  EXPECT_EQ(code_of(core.call("db_exec", args({{"sql", "CREATE TABLE t(a)"}}))), "ok");
}

TEST_F(VaultTest, CreateRefusesBadInputAndAnExistingPractice) {
  struct Case {
    std::string password;
    std::string secret;
    std::string code;
    std::string message;
  };
  // "krátke 9z" has nine characters but ten UTF-8 bytes, so its refusal shows the ten-character
  // minimum is not counted in bytes. "AAEC*" fails Base64 decoding, and twenty well-formed bytes
  // match neither the 16 nor the 32 that give 12 or 24 words.
  const Case cases[] = {
      {"krátke 9z", kSecret16, "weak-password", "Heslo musí mať aspoň 10 znakov."},
      {std::string(kPassword), "AAEC*", "wrong-recovery", "Neplatný obnovovací kľúč."},
      {std::string(kPassword), base64_encode(std::vector<std::uint8_t>(20, 1)), "wrong-recovery",
       "Neplatný obnovovací kľúč (čakáme 12 alebo 24 slov)."},
  };
  for (const auto& c : cases) {
    Outcome outcome =
        core.call("vault_create", args({{"password", c.password}, {"secret", c.secret}}));
    EXPECT_EQ(code_of(outcome), c.code) << c.password;
    EXPECT_EQ(message_of(outcome), c.message);
    // Each refusal comes before any key file is saved.
    EXPECT_FALSE(std::filesystem::exists(core.data_folder() / "kluce.json"));
  }

  create();
  // A second create meets the existing key file and reports exists without overwriting anything.
  Outcome again = core.call("vault_create", args({{"password", kPassword}, {"secret", kSecret16}}));
  EXPECT_EQ(code_of(again), "exists");
  EXPECT_EQ(message_of(again), "Prax je už nastavená – nič sa neprepísalo.");
}

TEST_F(VaultTest, CreateNextToALoneDatabaseWritesNothing) {
  // A database file alone counts as a practice, so create refuses before writing anything and
  // leaves the file's content intact.
  std::filesystem::create_directories(core.data_folder());
  std::ofstream(core.data_folder() / "talvoris.db") << "data";
  Outcome outcome = core.call("vault_create", args({{"password", kPassword}, {"secret", kSecret16}}));
  EXPECT_EQ(code_of(outcome), "exists");
  EXPECT_FALSE(std::filesystem::exists(core.data_folder() / "kluce.json"));
  EXPECT_FALSE(std::filesystem::exists(core.data_folder() / "talvoris.db.nova"));
  EXPECT_EQ(file_text(core.data_folder() / "talvoris.db"), "data");
}

TEST_F(VaultTest, LockKeepsTheDatabaseOpenOutsideStrictMode) {
  create();
  // Outside strict mode the lock seals the vault but leaves the database open; the recovery secret
  // then needs an unlock.
  EXPECT_EQ(code_of(core.call("vault_lock")), "ok");
  EXPECT_FALSE(status()["unlocked"].get<bool>());
  EXPECT_TRUE(status()["dbOpen"].get<bool>());
  Outcome secret = core.call("vault_recovery_secret");
  EXPECT_EQ(code_of(secret), "locked");
  EXPECT_EQ(message_of(secret), "Záznamy sú zamknuté.");

  EXPECT_EQ(code_of(unlock("nesprávne heslo")), "wrong-password");
  EXPECT_EQ(code_of(unlock(kPassword)), "ok");
  EXPECT_EQ(std::get<Json>(core.call("vault_recovery_secret")).get<std::string>(), kSecret16);
}

TEST_F(VaultTest, TheAttemptLimiterGuardsEveryCheck) {
  create();
  core.call("vault_lock");
  // Four wrong passwords plus one wrong recovery secret make five failures, after which even the
  // right password must wait 30 s.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(code_of(unlock("zlé heslo 123")), "wrong-password");
  // A wrong recovery secret counts against the same limiter.
  Outcome recovery = core.call("vault_unlock_recovery",
                               args({{"secret", kOtherSecret16}, {"password", "nové heslo 123"}}));
  EXPECT_EQ(code_of(recovery), "wrong-recovery");
  EXPECT_EQ(message_of(recovery), "Obnovovací kľúč nepatrí k tejto praxi.");

  Outcome refused = unlock(kPassword);
  EXPECT_EQ(code_of(refused), "wait");
  EXPECT_EQ(message_of(refused), "Príliš veľa nesprávnych pokusov – skúste to znova o 30 s.");
  // After 29 s the message counts down to 1 s; one more second lets the right password through.
  core.clock().advance(seconds(29));
  EXPECT_EQ(message_of(unlock(kPassword)), "Príliš veľa nesprávnych pokusov – skúste to znova o 1 s.");
  core.clock().advance(seconds(1));
  EXPECT_EQ(code_of(unlock(kPassword)), "ok");

  // Success reset the count: four more wrong guesses are free again.
  for (int i = 0; i < 4; ++i) {
    // vault_verify_current goes through the same limiter, so a count left over from before would
    // have made these calls wait.
    EXPECT_EQ(code_of(core.call("vault_verify_current", args({{"current", "zlé heslo 123"}}))),
              "wrong-password");
  }
  EXPECT_EQ(code_of(core.call("vault_verify_current", args({{"current", kPassword}}))), "ok");
}

TEST_F(VaultTest, RecoveryUnlockSetsANewPasswordOrChangesNothing) {
  create();
  core.call("vault_lock");
  std::string before = file_text(core.data_folder() / "kluce.json");
  // The weak new password is refused before anything is saved: the key file text and the locked
  // state stay as they were.
  Outcome weak = core.call("vault_unlock_recovery",
                           args({{"secret", kSecret16}, {"password", "krátke 9z"}}));
  EXPECT_EQ(code_of(weak), "weak-password");
  EXPECT_EQ(file_text(core.data_folder() / "kluce.json"), before);
  EXPECT_FALSE(status()["unlocked"].get<bool>());

  EXPECT_EQ(code_of(core.call("vault_unlock_recovery",
                              args({{"secret", kSecret16}, {"password", "úplne nové heslo"}}))),
            "ok");
  EXPECT_TRUE(status()["unlocked"].get<bool>());
  core.call("vault_lock");
  // After a recovery unlock only the new password opens the vault.
  EXPECT_EQ(code_of(unlock(kPassword)), "wrong-password");
  EXPECT_EQ(code_of(unlock("úplne nové heslo")), "ok");
}

TEST_F(VaultTest, ChangingPasswordAndRecoveryNeedsTheCurrentPassword) {
  create();
  EXPECT_EQ(code_of(core.call("vault_change_password",
                              args({{"current", "zlé heslo 123"}, {"password", "iné heslo 123"}}))),
            "wrong-password");
  EXPECT_EQ(code_of(core.call("vault_change_password",
                              args({{"current", kPassword}, {"password", "iné heslo 123"}}))),
            "ok");
  // 32 bytes, the length for 24 words, checked through recoveryWords and read back unchanged.
  std::string secret24 = base64_encode(std::vector<std::uint8_t>(32, 3));
  EXPECT_EQ(code_of(core.call("vault_set_recovery",
                              args({{"current", "iné heslo 123"}, {"secret", secret24}}))),
            "ok");
  EXPECT_EQ(status()["recoveryWords"], 24);
  EXPECT_EQ(std::get<Json>(core.call("vault_recovery_secret")).get<std::string>(), secret24);

  // The restart shows that both changes were saved in the key file.
  core.restart();
  EXPECT_EQ(code_of(unlock(kPassword)), "wrong-password");
  EXPECT_EQ(code_of(unlock("iné heslo 123")), "ok");
  EXPECT_EQ(code_of(core.call("vault_unlock_recovery",
                              args({{"secret", secret24}, {"password", "tretie heslo 1"}}))),
            "ok");
}

TEST_F(VaultTest, StrictModeKeepsTheDatabaseBehindThePassword) {
  create();
  auto real_key = stored_database_key();
  EXPECT_EQ(code_of(core.call("vault_set_strict", args({{"on", true}}))), "ok");
  // Turning strict mode on swaps the stored credential for a 32-byte decoy that differs from the
  // real database key.
  auto decoy = stored_database_key();
  EXPECT_EQ(decoy.size(), 32u);
  EXPECT_NE(decoy, real_key);

  core.call("vault_lock");
  EXPECT_FALSE(status()["unlocked"].get<bool>());
  // In strict mode the lock also closes the database, so db_all reports db-closed.
  EXPECT_FALSE(status()["dbOpen"].get<bool>());
  EXPECT_EQ(code_of(core.call("db_all", args({{"sql", "SELECT 1"}, {"params", Json::array()}}))),
            "db-closed");

  core.restart();
  Outcome strict = core.call("db_open");
  // After a restart db_open refuses with strict instead of using the stored credential; only the
  // password opens the database.
  EXPECT_EQ(code_of(strict), "strict");
  EXPECT_EQ(message_of(strict), "Prísny režim – kalendár a kontakty sa otvoria po zadaní hesla.");
  EXPECT_EQ(code_of(unlock(kPassword)), "ok");
  EXPECT_TRUE(status()["dbOpen"].get<bool>());
  EXPECT_EQ(stored_database_key(), decoy) << "strict mode never stores the real key";

  EXPECT_EQ(code_of(core.call("vault_set_strict", args({{"on", false}}))), "ok");
  // Turning strict mode off writes the real key back.
  EXPECT_EQ(stored_database_key(), real_key);
}

TEST_F(VaultTest, ACredentialStoreFailureOnCreateIsKeyStore) {
  // Every credential call now fails with this text, which the outcome repeats after the "OS
  // keystore: " prefix.
  core.credentials().fail_with("no Secret Service");
  Outcome outcome = core.call("vault_create", args({{"password", kPassword}, {"secret", kSecret16}}));
  EXPECT_EQ(code_of(outcome), "key-store");
  EXPECT_EQ(message_of(outcome), "OS keystore: no Secret Service");
  // The key file was saved before the failure; the next step is an unlock.
  EXPECT_TRUE(std::filesystem::exists(core.data_folder() / "kluce.json"));
}

TEST_F(VaultTest, ADatabaseOfAnotherPracticeFailsTheUnlockWithDbKey) {
  // A second core with its own data folder supplies a database made under another practice's key.
  testing::TestCore other;
  ASSERT_EQ(code_of(other.call("vault_create",
                               args({{"password", kPassword}, {"secret", kSecret16}}))),
            "ok");
  create();
  ASSERT_EQ(code_of(core.call("vault_set_strict", args({{"on", true}}))), "ok");
  core.call("vault_lock");  // strict mode: the database closes
  // The copy replaces the database while it is closed, so the unlock below must open the foreign
  // file.
  std::filesystem::copy_file(other.data_folder() / "talvoris.db", core.data_folder() / "talvoris.db",
                             std::filesystem::copy_options::overwrite_existing);

  Outcome outcome = unlock(kPassword);
  EXPECT_EQ(code_of(outcome), "db-key");
  EXPECT_EQ(message_of(outcome), "Wrong database key, or the file is not this encrypted database.");
  EXPECT_TRUE(status()["unlocked"].get<bool>()) << "the vault stays unlocked";
  EXPECT_FALSE(status()["dbOpen"].get<bool>());
}

class DatabaseOpenTest : public VaultTest {
 protected:
  // Restarting after the insert leaves the vault locked and the database closed, so each test
  // begins at db_open.
  void SetUp() override {
    create();
    core.call("db_exec", args({{"sql", "CREATE TABLE t(a); INSERT INTO t VALUES (1)"}}));
    core.restart();
  }
};

TEST_F(DatabaseOpenTest, OpensWithTheStoredKeyAndIsIdempotent) {
  EXPECT_EQ(code_of(core.call("db_open")), "ok");
  // A second db_open on an already open database succeeds as well.
  EXPECT_EQ(code_of(core.call("db_open")), "ok");
  EXPECT_EQ(to_line(std::get<Json>(
                core.call("db_all", args({{"sql", "SELECT a FROM t"}, {"params", Json::array()}})))),
            R"([{"a":1}])");
  EXPECT_FALSE(status()["unlocked"].get<bool>()) << "the notes stay sealed";
}

TEST_F(DatabaseOpenTest, AMissingOrWrongCredentialAsksForThePassword) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> stored;  // empty: no credential
    std::string message;
  };
  // A missing credential and one of the wrong size or value each give key-missing; the two wrong
  // ones share a message distinct from the missing one.
  const Case cases[] = {
      {"missing", {}, "Kľúč databázy v systémovom trezore kľúčov chýba – odomknite heslom."},
      {"31 bytes", std::vector<std::uint8_t>(31, 1),
       "Kľúč databázy v systémovom trezore kľúčov nesedí – odomknite heslom."},
      {"another key", std::vector<std::uint8_t>(32, 1),
       "Kľúč databázy v systémovom trezore kľúčov nesedí – odomknite heslom."},
  };
  for (const auto& c : cases) {
    // remove must succeed even when nothing is stored, because the case after "missing" starts
    // with no credential.
    ASSERT_TRUE(core.credentials().remove("eu.talvoris.app", "database-key"));
    if (!c.stored.empty()) {
      ASSERT_TRUE(core.credentials().write("eu.talvoris.app", "database-key", c.stored));
    }
    Outcome outcome = core.call("db_open");
    EXPECT_EQ(code_of(outcome), "key-missing") << c.what;
    EXPECT_EQ(message_of(outcome), c.message) << c.what;
  }
  // Unlocking with the password stores the right key again.
  EXPECT_EQ(code_of(unlock(kPassword)), "ok");
  EXPECT_TRUE(status()["dbOpen"].get<bool>());
  // The restart shows that the key stored by the unlock opens the database without a password.
  core.restart();
  EXPECT_EQ(code_of(core.call("db_open")), "ok");
}

TEST_F(DatabaseOpenTest, AStoreFailureIsKeyStore) {
  core.credentials().fail_with("locked collection");
  // A failing credential store gives key-store rather than key-missing.
  EXPECT_EQ(code_of(core.call("db_open")), "key-store");
}

TEST_F(DatabaseOpenTest, ALostDatabaseIsNeverReplacedByAnEmptyOne) {
  auto file = core.data_folder() / "talvoris.db";
  std::filesystem::remove(file);
  // A missing database file is reported and not recreated.
  Outcome missing = core.call("db_open");
  EXPECT_EQ(code_of(missing), "db-missing");
  EXPECT_FALSE(std::filesystem::exists(file));

  std::ofstream(file).close();  // an empty file counts as missing
  EXPECT_EQ(code_of(core.call("db_open")), "db-missing");
  // db_create_empty leaves a talvoris.db.nova file; the next db_open removes it and leaves a
  // database file with content.
  EXPECT_EQ(code_of(core.call("db_create_empty")), "ok");
  EXPECT_TRUE(std::filesystem::exists(core.data_folder() / "talvoris.db.nova"));
  EXPECT_EQ(code_of(core.call("db_open")), "ok");
  EXPECT_FALSE(std::filesystem::exists(core.data_folder() / "talvoris.db.nova"));
  EXPECT_GT(std::filesystem::file_size(file), 0u);
}

TEST_F(DatabaseOpenTest, CommandsNeedAnOpenDatabase) {
  // Nothing reopened the database after the restart in SetUp, so each of the four commands gets
  // db-closed with the same message.
  for (const char* command : {"db_exec", "db_run", "db_all", "db_compact"}) {
    Json a = args({{"sql", "SELECT 1"}, {"params", Json::array()}});
    Outcome outcome = core.call(command, a);
    EXPECT_EQ(code_of(outcome), "db-closed") << command;
    EXPECT_EQ(message_of(outcome), "Databáza nie je otvorená.") << command;
  }
}

}  // namespace
}  // namespace talvoris
