/*
 * Exercises the catalogue commands end to end through a TestCore, which runs commands by name and
 * returns outcomes whose code and message the helpers read. Each test gets its own TestCore
 * through the fixture. The tests cover the default list, id derivation and the limit of ten, and
 * how switching resets the vault. They also cover updates, damaged list files, when removal and
 * deletion are allowed, owner-only permissions, what deletion of the main versus another catalogue
 * removes, reserved ids, and that removals never follow links.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "encoding/base64.h"
#include "testing/outcomes.h"
#include "testing/test_core.h"

namespace talvoris {
namespace {

using testing::args;
using testing::code_of;
using testing::file_text;
using testing::message_of;

namespace fs = std::filesystem;

// Every regular file under `folder` with its content.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  // Keys are full path strings, so callers can filter them by substrings such as "/kartoteky/".
  // The iterator does not descend into directory links by default, so a linked folder's contents
  // are left out.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path().string()] = file_text(entry.path());
  }
  return files;
}

class CatalogTest : public ::testing::Test {
 protected:
  // std::get throws when the command returned an error, which fails the test.
  Json list() { return std::get<Json>(core.call("catalog_list")); }
  Json status() { return std::get<Json>(core.call("vault_status")); }
  Outcome add(const std::string& name) { return core.call("catalog_add", args({{"name", name}})); }

  // Creates a vault in the active catalogue with a 16-byte secret whose bytes all equal `seed`, so
  // two practices made with different seeds differ.
  void create_practice(std::uint8_t seed = 7) {
    std::string secret = base64_encode(std::vector<std::uint8_t>(16, seed));
    ASSERT_EQ(code_of(core.call("vault_create",
                                args({{"password", "správne heslo 1"}, {"secret", secret}}))),
              "ok");
  }

  // The base backup folder under the test home's documents; other catalogues' backup folders are
  // subfolders of it.
  fs::path backups() const { return core.home() / "Documents" / "Talvoris zálohy"; }

  testing::TestCore core;
};

// With no list file yet, the default list is read: only the main catalogue, which is active.
TEST_F(CatalogTest, AFreshInstallationListsTheMainCatalogue) {
  EXPECT_EQ(to_line(list()),
            R"({"active":"hlavna","items":[{"id":"hlavna","name":"Moja kartotéka","mode":""}]})");
}

TEST_F(CatalogTest, AddingDerivesIdsAndStopsAtTen) {
  EXPECT_EQ(code_of(add("Škola – 2. A")), "ok");
  EXPECT_EQ(code_of(add("Škola – 2. A")), "ok");
  EXPECT_EQ(code_of(add("Hlavná")), "ok");
  Json items = list()["items"];
  EXPECT_EQ(items[1]["id"], "skola-2-a");
  EXPECT_EQ(items[2]["id"], "skola-2-a-2");
  EXPECT_EQ(items[3]["id"], "hlavna-2");
  EXPECT_EQ(list()["active"], "hlavna-2");
  EXPECT_TRUE(fs::is_directory(core.data_folder() / "kartoteky" / "hlavna-2"));

  // The main catalogue plus three added ones makes four; i from 4 to 9 adds six more, reaching
  // ten, so the eleventh add is refused.
  for (int i = 4; i < 10; ++i) ASSERT_EQ(code_of(add("Ďalšia " + std::to_string(i))), "ok");
  Outcome eleventh = add("Jedenásta");
  EXPECT_EQ(code_of(eleventh), "catalog");
  EXPECT_EQ(message_of(eleventh), "Viac kartoték sa pridať nedá.");
  // The list is full here, yet the name error is reported, because add checks the name first.
  EXPECT_EQ(message_of(add("   ")), "Názov kartotéky má 1 až 60 znakov.");

  // The file is the list: two-space indentation, version first.
  EXPECT_TRUE(file_text(core.data_folder() / "kartoteky.json")
                  .starts_with("{\n  \"version\": 1,\n  \"active\": \""));
}

// After the practice is created in the main catalogue, adding Škola activates an empty catalogue:
// not initialized, and the database is closed.
TEST_F(CatalogTest, SwitchingEmptiesEverySlotAndDescribesTheNewCatalogue) {
  create_practice();
  ASSERT_EQ(code_of(add("Škola")), "ok");
  EXPECT_EQ(to_line(status()),
            R"({"initialized":false,"unlocked":false,"recoveryWords":null,"dbOpen":false,)"
            R"("strict":false,"canStartOver":false})");
  EXPECT_EQ(code_of(core.call("db_exec", args({{"sql", "SELECT 1"}}))), "db-closed");

  ASSERT_EQ(code_of(core.call("catalog_switch", args({{"id", "hlavna"}}))), "ok");
  // Back in the main catalogue, the vault exists but is locked, because activation emptied the key
  // slots.
  EXPECT_EQ(to_line(status()),
            R"({"initialized":true,"unlocked":false,"recoveryWords":12,"dbOpen":false,)"
            R"("strict":false,"canStartOver":false})");
  Outcome unknown = core.call("catalog_switch", args({{"id", "nie-je"}}));
  EXPECT_EQ(code_of(unknown), "catalog");
  EXPECT_EQ(message_of(unknown), "Kartotéka sa nenašla.");

  // The active catalogue survives a restart.
  ASSERT_EQ(code_of(core.call("catalog_switch", args({{"id", "skola"}}))), "ok");
  // The active id is read back from the list file, and the school catalogue still has no vault.
  core.restart();
  EXPECT_EQ(list()["active"], "skola");
  EXPECT_FALSE(status()["initialized"].get<bool>());
}

TEST_F(CatalogTest, UpdateStoresNamesAndOnlyKnownModes) {
  // The name is cleaned: edge spaces are dropped and the double space collapses to one.
  ASSERT_EQ(code_of(core.call("catalog_update",
                              args({{"id", "hlavna"}, {"name", " Súkromná  prax "}, {"mode", "school"}}))),
            "ok");
  EXPECT_EQ(to_line(list()["items"][0]),
            R"({"id":"hlavna","name":"Súkromná prax","mode":"school"})");
  // A null name keeps "Súkromná prax", while the unknown mode "coach" is stored as empty.
  ASSERT_EQ(code_of(core.call("catalog_update",
                              args({{"id", "hlavna"}, {"name", nullptr}, {"mode", "coach"}}))),
            "ok");
  EXPECT_EQ(to_line(list()["items"][0]), R"({"id":"hlavna","name":"Súkromná prax","mode":""})");
}

TEST_F(CatalogTest, ADamagedListReadsAsTheDefaultAndIsKept) {
  ASSERT_EQ(code_of(add("Škola")), "ok");
  // The id "_x" breaks the id rules, so the whole file is rejected, not just that item.
  const std::string damaged =
      R"({"version":1,"active":"skola","items":[{"id":"hlavna","name":"M","mode":""},)"
      R"({"id":"_x","name":"Škola","mode":""}]})";
  std::ofstream(core.data_folder() / "kartoteky.json") << damaged;
  EXPECT_EQ(list()["active"], "hlavna");
  EXPECT_EQ(list()["items"].size(), 1u);
  EXPECT_EQ(file_text(core.data_folder() / "kartoteky.json.poskodeny"), damaged);
  // The next save overwrites the list, the copy stays.
  ASSERT_EQ(code_of(add("Nová")), "ok");
  EXPECT_EQ(file_text(core.data_folder() / "kartoteky.json.poskodeny"), damaged);
}

TEST_F(CatalogTest, RemoveRefusesTheMainCatalogueAndAnyWithData) {
  // The main catalogue is refused even though it holds nothing here.
  Outcome main = core.call("catalog_remove", args({{"id", "hlavna"}}));
  EXPECT_EQ(code_of(main), "catalog");
  EXPECT_EQ(message_of(main), "Kartotéku s údajmi nemožno odstrániť.");

  ASSERT_EQ(code_of(add("Prázdna")), "ok");
  ASSERT_EQ(code_of(add("S kľúčmi")), "ok");
  // A key file alone makes the catalogue hold data.
  std::ofstream(core.data_folder() / "kartoteky" / "s-klucmi" / "kluce.json") << "{}";
  EXPECT_EQ(message_of(core.call("catalog_remove", args({{"id", "s-klucmi"}}))),
            "Kartotéku s údajmi nemožno odstrániť.");
  // A database file alone also blocks removal; it is deleted again so the next call can succeed.
  std::ofstream(core.data_folder() / "kartoteky" / "prazdna" / "talvoris.db") << "x";
  EXPECT_EQ(code_of(core.call("catalog_remove", args({{"id", "prazdna"}}))), "catalog");
  fs::remove(core.data_folder() / "kartoteky" / "prazdna" / "talvoris.db");

  ASSERT_EQ(code_of(core.call("catalog_remove", args({{"id", "prazdna"}}))), "ok");
  EXPECT_FALSE(fs::exists(core.data_folder() / "kartoteky" / "prazdna"));
  // The last added catalogue stays active, because the removed one was not active.
  EXPECT_EQ(list()["active"], "s-klucmi") << "removing another catalogue keeps the active one";
}

TEST_F(CatalogTest, DeleteNeedsTheOpenUnlockedCatalogue) {
  ASSERT_EQ(code_of(add("Škola")), "ok");
  // Adding Škola made it the open catalogue, so the main one cannot be deleted.
  Outcome not_open = core.call("catalog_delete", args({{"id", "hlavna"}}));
  EXPECT_EQ(code_of(not_open), "catalog");
  EXPECT_EQ(message_of(not_open), "Zmazať sa dá len otvorená kartotéka.");
  // Škola is open but has no vault, so there is no master key and the code is "locked".
  Outcome locked = core.call("catalog_delete", args({{"id", "skola"}}));
  EXPECT_EQ(code_of(locked), "locked");
  EXPECT_EQ(message_of(locked), "Najprv odomknite záznamy heslom.");
}

TEST_F(CatalogTest, EveryFileAndFolderOfThePracticesIsTheOwnersAlone) {
  create_practice(7);
  ASSERT_EQ(code_of(add("Škola")), "ok");
  create_practice(9);

  std::size_t checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(core.data_folder())) {
    if (!entry.is_regular_file() && !entry.is_directory()) continue;
    // Only owner bits may be set: any group or other permission bit on a file or folder fails the
    // check.
    auto shared = fs::status(entry.path()).permissions() & (fs::perms::group_all | fs::perms::others_all);
    EXPECT_EQ(shared, fs::perms::none) << entry.path();
    ++checked;
  }
  EXPECT_GE(checked, 8u) << "both databases, their key files and their folders";
}

TEST_F(CatalogTest, DeletingTheMainCatalogueTakesTheKeyFilesLeftoversAndNothingElse) {
  create_practice(7);
  const fs::path data = core.data_folder();
  // Names that is_catalog_data counts as key-file leftovers beside the main catalogue's data.
  for (const char* leftover : {"kluce.json.Ab3dEf.tmp", "kluce.bak.x1y2z3.tmp", "kluce.tmp"}) {
    std::ofstream(data / leftover) << "leftover";
  }
  // Near misses that must stay: "kluce.json.txt" lacks ".tmp", and "kluce.jsonx.tmp" lacks the dot
  // right after the key-file name.
  for (const char* foreign : {"poznamky.tmp", "kluce.json.txt", "kluce.jsonx.tmp"}) {
    std::ofstream(data / foreign) << "keep";
  }

  ASSERT_EQ(code_of(core.call("catalog_delete", args({{"id", "hlavna"}}))), "ok");
  for (const char* leftover : {"kluce.json", "kluce.json.Ab3dEf.tmp", "kluce.bak.x1y2z3.tmp", "kluce.tmp"}) {
    EXPECT_FALSE(fs::exists(data / leftover)) << leftover;
  }
  for (const char* foreign : {"poznamky.tmp", "kluce.json.txt", "kluce.jsonx.tmp"}) {
    EXPECT_EQ(file_text(data / foreign), "keep") << foreign;
  }
}

TEST_F(CatalogTest, DeletingASecondCatalogueLeavesTheMainOneUntouched) {
  create_practice(7);
  // Main-catalogue backups: an archive, the chunk folder and a safety-copy folder, all in the base
  // backup folder that also holds Škola's folder.
  fs::create_directories(backups() / "kusky");
  std::ofstream(backups() / "talvoris-zaloha-2026-01-05-1030.talvoris") << "main archive";
  std::ofstream(backups() / "kusky" / "chunk") << "main chunk";
  fs::create_directories(backups() / "pred-novym-heslom-2026-01-05-0930-1");
  std::ofstream(backups() / "pred-novym-heslom-2026-01-05-0930-1" / "talvoris.db") << "main copy";
  core.restart();  // releases the database file of the main catalogue

  ASSERT_EQ(code_of(add("Škola")), "ok");
  create_practice(9);
  fs::path school = core.data_folder() / "kartoteky" / "skola";
  fs::create_directories(school / "subory");
  std::ofstream(school / "subory" / "x") << "file";
  std::ofstream(school / "kluce-stare-1.json") << "{}";
  fs::create_directories(backups() / "skola" / "kusky");
  std::ofstream(backups() / "skola" / "talvoris-zaloha-2026-02-01-0800.talvoris") << "school";
  // A link out of the catalogue must be removed as a link, never followed.
  fs::path outside = core.home() / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "keep.txt") << "keep";
  fs::create_directory_symlink(outside, school / "subory" / "link");

  // Snapshot of the main catalogue's files, without the catalogue subfolders and the list file,
  // which deletion rewrites.
  auto main_files = snapshot(core.data_folder());
  std::erase_if(main_files, [](const auto& f) {
    return f.first.find("/kartoteky/") != std::string::npos ||
           f.first.ends_with("kartoteky.json");
  });
  auto main_backups = snapshot(backups());
  std::erase_if(main_backups, [](const auto& f) { return f.first.find("/skola/") != std::string::npos; });

  ASSERT_EQ(code_of(core.call("catalog_delete", args({{"id", "skola"}}))), "ok");
  // Both of Škola's folders are gone, while the file behind the link is intact.
  EXPECT_FALSE(fs::exists(school));
  EXPECT_FALSE(fs::exists(backups() / "skola"));
  EXPECT_EQ(file_text(outside / "keep.txt"), "keep");
  auto lookup = core.credentials().read("eu.talvoris.app", "database-key-skola", [](auto) {});
  EXPECT_EQ(*lookup, platform::CredentialStore::Lookup::missing);
  // The list is back to the default, with the main catalogue active.
  EXPECT_EQ(to_line(list()),
            R"({"active":"hlavna","items":[{"id":"hlavna","name":"Moja kartotéka","mode":""}]})");

  // Every main-catalogue file and backup is byte-for-byte unchanged, and its credential is still
  // found.
  for (const auto& [file, content] : main_files) EXPECT_EQ(file_text(file), content) << file;
  for (const auto& [file, content] : main_backups) EXPECT_EQ(file_text(file), content) << file;
  auto main_key = core.credentials().read("eu.talvoris.app", "database-key", [](auto) {});
  EXPECT_EQ(*main_key, platform::CredentialStore::Lookup::found);
}

TEST_F(CatalogTest, AReservedNameNeverSharesTheMainCataloguesBackupFolders) {
  // "Kúsky" would clean to the chunk folder's name inside the main backup folder, so the id gets a
  // "k-" prefix.
  ASSERT_EQ(code_of(add("Kúsky")), "ok");
  EXPECT_EQ(list()["active"], "k-kusky");
}

TEST_F(CatalogTest, TheMainCataloguesCleanUpNeverReachesAnotherCataloguesBackups) {
  // The second "Pred novým heslom" must not become "pred-novym-heslom-2",
  // a name the main catalogue's clean-up of safety copies would take.
  for (const char* id : {"pred-novym-heslom", "k-pred-novym-heslom-2"}) {
    // The first add gives "pred-novym-heslom", which lacks the prefix's final hyphen. The second
    // would be "pred-novym-heslom-2", which has the prefix, so it gets "k-".
    ASSERT_EQ(code_of(add("Pred novým heslom")), "ok");
    EXPECT_EQ(list()["active"], id);
    fs::create_directories(backups() / id);
    std::ofstream(backups() / id / "talvoris-zaloha-2026-01-05-1030.talvoris") << id;
  }
  ASSERT_EQ(code_of(core.call("catalog_switch", args({{"id", "hlavna"}}))), "ok");
  create_practice();
  fs::create_directories(backups() / "pred-novym-heslom-2026-01-05-0930-1");
  Outcome cleared = core.call("vault_raw_copies_clear");
  // Only the real safety copy is cleared; both catalogue backup folders keep their archives.
  EXPECT_EQ(std::get<Json>(cleared), 1);
  for (const char* id : {"pred-novym-heslom", "k-pred-novym-heslom-2"}) {
    EXPECT_EQ(file_text(backups() / id / "talvoris-zaloha-2026-01-05-1030.talvoris"), id);
  }
}

TEST_F(CatalogTest, RemovalsNeverFollowALinkedCatalogueOrBackupFolder) {
  // Folders outside the program that links put where a catalogue's own
  // folders belong.
  fs::path elsewhere = core.home() / "elsewhere";
  fs::create_directories(elsewhere / "data");
  fs::create_directories(elsewhere / "backups" / "pred-novym-heslom-x");
  const std::map<std::string, std::string> outside = {
      {"data/talvoris.db", "db elsewhere"},
      {"data/kluce.json", "keys elsewhere"},
      {"backups/talvoris-zaloha-2026-01-05-1030.talvoris", "archive elsewhere"},
      {"backups/pred-novym-heslom-x/talvoris.db", "copy elsewhere"},
  };
  for (const auto& [name, content] : outside) std::ofstream(elsewhere / name) << content;

  ASSERT_EQ(code_of(add("Škola")), "ok");
  create_practice();
  fs::create_directories(backups());
  // Škola's backup folder becomes a link to a folder holding a safety-copy name; clearing raw
  // copies removes nothing through the link.
  fs::create_directory_symlink(elsewhere / "backups", backups() / "skola");
  EXPECT_EQ(std::get<Json>(core.call("vault_raw_copies_clear")), 0);

  // The catalogue folder itself becomes a link once the practice is set up.
  fs::path school = core.data_folder() / "kartoteky" / "skola";
  // Locking and restarting release the catalogue's files before its folder is moved away and
  // replaced by a link.
  ASSERT_EQ(code_of(core.call("vault_lock")), "ok");
  core.restart();
  fs::rename(school, core.home() / "moved-school");
  fs::create_directory_symlink(elsewhere / "data", school);
  // The real key file is copied into the link target so the vault can unlock there.
  fs::copy_file(core.home() / "moved-school" / "kluce.json", elsewhere / "data" / "kluce.json",
                fs::copy_options::overwrite_existing);
  // The database there is not one: the vault unlocks, the database does not open.
  EXPECT_EQ(code_of(core.call("vault_unlock", args({{"password", "správne heslo 1"}}))), "db-key");
  ASSERT_TRUE(status()["unlocked"].get<bool>());
  ASSERT_EQ(code_of(core.call("catalog_delete", args({{"id", "skola"}}))), "ok");

  // symlink_status checks the links themselves, which must be gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(school)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(backups() / "skola")));
  for (const auto& [name, content] : outside) {
    if (name == "data/kluce.json") continue;  // copied in above
    EXPECT_EQ(file_text(elsewhere / name), content) << name;
  }
  EXPECT_TRUE(fs::exists(elsewhere / "data" / "kluce.json"));
}

}  // namespace
}  // namespace talvoris
