/*
 * Tests VaultCommit against a real key file in a temporary folder. The fixture saves a key file
 * for the first catalogue only, and its helpers read the key and catalogue slots directly rather
 * than through a commit. The tests check that capture caches the key file and that resumes from an
 * unchanged basis succeed. They also check that every epoch-moving change makes an older basis
 * lose, and how lock, activate and install_connection treat the connection slot.
 */
#include "state/vault_commit.h"

#include <gtest/gtest.h>

#include "keyfile/key_file_folder.h"
#include "keyfile/key_hierarchy.h"
#include "platform/random.h"
#include "state/state_access.h"
#include "testing/temp_folder.h"

namespace talvoris::state {
namespace {

using Connection = VaultCommit::Connection;
constexpr crypto::Argon2idParams kCheapKdf{19456, 2, 1};
// Must equal message::kVaultChanged, so expect_lost recognises the error of a losing resume.
constexpr std::string_view kChanged = "Kartotéka sa medzitým zmenila – skúste znova.";

// A 32-byte master key with every byte set to `fill`, so different fills give different keys.
crypto::MasterKey key_of(std::uint8_t fill) {
  return *crypto::MasterKey::adopt(crypto::SecretBytes(std::vector<std::uint8_t>(32, fill)));
}

// Public members: the table of changes below reaches into the fixture.
class VaultCommitTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Only the second catalogue's folder is made here; the first uses the temporary folder itself.
    std::filesystem::create_directories(second_.folder);
    auto created = keyfile::create_key_file("heslo prvej kartotéky",
                                            std::vector<std::uint8_t>(16, 1), kCheapKdf, random_);
    ASSERT_TRUE(created);
    // Only the first catalogue gets a key file; the second has none.
    ASSERT_TRUE(keyfile::save_key_file(files_, first_.folder, created->key_file));
  }

  bool unlocked() {
    auto keys = state_.keys.lock();
    // True when the key slot holds a master key, read through a plain lock rather than a commit.
    return (*keys)->has_value();
  }

  std::uint64_t epoch() {
    auto catalog = state_.catalog.lock();
    return (*catalog)->vault_epoch;
  }

  void expect_lost(const Result<VaultCommit>& commit) {
    ASSERT_FALSE(commit);
    EXPECT_EQ(commit.error(), (Error{"other", std::string(kChanged)}));
  }

  testing::TempFolder temp_;
  ActiveCatalog first_{"hlavna", temp_.path()};
  ActiveCatalog second_{"b", temp_.path() / "kartoteky" / "b"};
  AppState state_{first_};
  platform::SystemFileSystem files_;
  platform::SystemRandom random_;
};

TEST_F(VaultCommitTest, CaptureReadsTheKeyFileIntoItsSlotOnce) {
  auto basis = VaultCommit::capture(state_, files_);
  ASSERT_TRUE(basis);
  EXPECT_EQ(basis->catalog, first_);
  ASSERT_TRUE(basis->key_file);
  // Read from the slot now, not from disk.
  std::filesystem::remove(first_.folder / "kluce.json");
  auto again = VaultCommit::capture(state_, files_);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->key_file, basis->key_file);
  // Capture does not move the epoch.
  EXPECT_EQ(again->epoch, basis->epoch);
}

TEST_F(VaultCommitTest, AnUnchangedBasisCommitsAndAnUnlockMovesNoEpoch) {
  auto basis = VaultCommit::capture(state_, files_);
  ASSERT_TRUE(basis);
  for (std::uint8_t fill : {1, 2}) {
    // Two unlocks that derived from the same basis both commit.
    auto commit = VaultCommit::resume(state_, *basis);
    ASSERT_TRUE(commit);
    // put_master_key leaves the epoch alone, so the second resume from the same basis still
    // matches.
    commit->put_master_key(key_of(fill));
  }
  EXPECT_TRUE(unlocked());
  EXPECT_EQ(epoch(), basis->epoch);
}

// Each change that must make a command's slow work stale, and whether it
// leaves the vault unlocked.
TEST_F(VaultCommitTest, EveryChangeUnderACommandsFeetMakesItsCommitLose) {
  struct Case {
    const char* what;
    void (*change)(VaultCommitTest&);
  };
  const Case cases[] = {
      {"lock", [](VaultCommitTest& t) { VaultCommit::take(t.state_)->lock(); }},
      {"new key file",
       [](VaultCommitTest& t) {
         auto commit = VaultCommit::take(t.state_);
         auto key_file = commit->required_key_file(t.files_);
         ASSERT_TRUE(key_file);
         // Flipping strict gives a changed key file to save, and the save moves the epoch.
         key_file->strict = !key_file->strict;
         ASSERT_TRUE(commit->save_key_file(t.files_, *key_file));
       }},
      {"switch away",
       [](VaultCommitTest& t) {
         // activate needs the connection guard, hence Connection::held.
         VaultCommit::take(t.state_, Connection::held)->activate(t.second_);
       }},
      {"switch away and back",
       [](VaultCommitTest& t) {
         VaultCommit::take(t.state_, Connection::held)->activate(t.second_);
         // The catalogue is the first one again, but the epoch has moved twice, so the old basis
         // still loses.
         VaultCommit::take(t.state_, Connection::held)->activate(t.first_);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the first catalogue with empty key and key-file slots; this activate
    // also moves the epoch before the basis is captured.
    VaultCommit::take(state_, Connection::held)->activate(first_);
    auto basis = VaultCommit::capture(state_, files_);
    ASSERT_TRUE(basis);
    c.change(*this);
    auto changed_epoch = epoch();
    EXPECT_GT(changed_epoch, basis->epoch);
    expect_lost(VaultCommit::resume(state_, *basis));
    // The activate above emptied the key slot, and no case unlocks, so the vault must stay locked
    // after the losing resume.
    EXPECT_FALSE(unlocked());
    EXPECT_EQ(epoch(), changed_epoch) << "a losing commit changes nothing";
    // Work that starts afterwards commits again.
    auto fresh = VaultCommit::capture(state_, files_);
    ASSERT_TRUE(fresh);
    // A basis captured after the change carries the current epoch and resumes.
    EXPECT_TRUE(VaultCommit::resume(state_, *fresh));
  }
}

TEST_F(VaultCommitTest, ActivationEmptiesEverySlotWhileHoldingThem) {
  auto commit = VaultCommit::take(state_, Connection::held);
  ASSERT_TRUE(commit);
  ASSERT_TRUE(commit->required_key_file(files_));
  commit->put_master_key(key_of(3));
  auto database_key =
      *crypto::DatabaseKey::adopt(crypto::SecretBytes(std::vector<std::uint8_t>(32, 4)));
  // An in-memory database, so nothing is written to the folder.
  commit->install_database(*store::Database::open(":memory:", database_key));
  commit->activate(second_);
  EXPECT_FALSE(commit->key_file());
  EXPECT_EQ(commit->master_key(), nullptr);
  // database_open is allowed here because the commit still holds the connection guard.
  EXPECT_FALSE(commit->database_open());
  EXPECT_EQ(commit->catalog(), second_);
}

TEST_F(VaultCommitTest, ALockClosesTheDatabaseOnlyInStrictMode) {
  auto database_key =
      *crypto::DatabaseKey::adopt(crypto::SecretBytes(std::vector<std::uint8_t>(32, 4)));
  // Each pass saves the chosen strictness, unlocks and installs a database under one commit, and
  // then locks under a second commit.
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "strict" : "not strict");
    {
      auto commit = VaultCommit::take(state_, Connection::held);
      auto key_file = commit->required_key_file(files_);
      ASSERT_TRUE(key_file);
      key_file->strict = strict;
      ASSERT_TRUE(commit->save_key_file(files_, *key_file));
      commit->put_master_key(key_of(5));
      commit->install_database(*store::Database::open(":memory:", database_key));
    }
    {
      // held_in_strict_mode takes the connection only when the saved key file is strict, so in the
      // non-strict pass the lock cannot close the database.
      auto commit = VaultCommit::take(state_, Connection::held_in_strict_mode);
      ASSERT_TRUE(commit);
      commit->lock();
      EXPECT_EQ(commit->master_key(), nullptr);
    }
    // With both commits gone, the free helper reads the slot: the database is open only in the
    // non-strict pass.
    EXPECT_EQ(database_open(state_), !strict);
  }
}

TEST_F(VaultCommitTest, AStaleDatabaseIsNotInstalled) {
  auto database_key =
      *crypto::DatabaseKey::adopt(crypto::SecretBytes(std::vector<std::uint8_t>(32, 4)));
  auto basis = VaultCommit::capture(state_, files_);
  ASSERT_TRUE(basis);
  // The switch changes the catalogue and moves the epoch, so install_connection must turn away the
  // database opened for the old basis.
  VaultCommit::take(state_, Connection::held)->activate(second_);
  auto installed =
      install_connection(state_, *basis, *store::Database::open(":memory:", database_key));
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error().code, "other");
  EXPECT_FALSE(database_open(state_));
}

}  // namespace
}  // namespace talvoris::state
