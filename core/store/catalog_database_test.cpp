/*
 * Tests open_catalog_database and the new-database mark in a temporary folder, checking which
 * files exist before and after each call. The cases are a missing or empty file refused without
 * the mark and created once with it, and open_existing creating nothing. They also cover creation
 * in a folder not yet made, a mark refused over data, the error kinds of failed opens, and the
 * system's reason when the mark cannot be written.
 */
#include "store/catalog_database.h"

#include <gtest/gtest.h>

#include <set>

#include "store/store_testing.h"
#include "testing/temp_folder.h"

namespace talvoris::store {
namespace {

namespace fs = std::filesystem;
using testing::counting_key;

// The whole error, code and text, that open_catalog_database must return for a missing or empty
// file.
const Error kMissing{
    "db-missing",
    "Súbor s údajmi kartotéky (talvoris.db) chýba alebo je prázdny – mohol ho odstrániť antivírus "
    "alebo neúplné kopírovanie profilu Windows. Program nič nevytvoril ani neprepísal; kľúče aj "
    "zálohy sú na mieste. Pozrite karanténu antivírusu, alebo údaje obnovte zo zálohy."};

class CatalogDatabaseTest : public ::testing::Test {
 protected:
  // A set of entry names, used to show that a refused open leaves the folder exactly as it was.
  std::set<std::string> names_in_folder() const {
    std::set<std::string> names;
    for (auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename());
    return names;
  }

  fs::path database_file() const { return folder_ / "talvoris.db"; }
  fs::path mark() const { return folder_ / "talvoris.db.nova"; }

  // Creates a keyed database with one row and closes it.
  void make_database() {
    // skip lets the database be created without a mark.
    auto created = open_catalog_database(folder_, key_, MissingFileCheck::skip);
    ASSERT_TRUE(created) << created.error().message;
    ASSERT_TRUE(created->exec("CREATE TABLE t(a); INSERT INTO t VALUES ('ostáva')"));
  }

  talvoris::testing::TempFolder temp_;
  fs::path folder_ = temp_.path();
  crypto::DatabaseKey key_ = counting_key();
};

TEST_F(CatalogDatabaseTest, MissingOrEmptyFileWithoutMarkIsReportedAndNothingIsCreated) {
  for (bool empty_file_present : {false, true}) {
    SCOPED_TRACE(empty_file_present ? "empty file" : "no file");
    if (empty_file_present) testing::write_file(database_file(), "");
    // Taken after the optional empty file is written, so that file is part of the expected set.
    const auto names_before = names_in_folder();

    auto opened = open_catalog_database(folder_, key_, MissingFileCheck::enforce);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), kMissing);
    EXPECT_EQ(names_in_folder(), names_before);
    if (empty_file_present) {
      // The empty file stays empty: the refused open did not let SQLite write to it.
      EXPECT_EQ(fs::file_size(database_file()), 0u);
    }
  }
}

TEST_F(CatalogDatabaseTest, MarkLetsTheFirstOpenCreateTheDatabaseOnce) {
  for (bool empty_file_present : {false, true}) {
    SCOPED_TRACE(empty_file_present ? "empty file" : "no file");
    // Removes the file made in the previous pass, so each pass starts with no file or an empty
    // one.
    fs::remove(database_file());
    if (empty_file_present) testing::write_file(database_file(), "");

    // Allowed because no file holding data is present.
    ASSERT_TRUE(mark_new_database(folder_));
    EXPECT_TRUE(fs::exists(mark()));
    {
      auto created = open_catalog_database(folder_, key_, MissingFileCheck::enforce);
      ASSERT_TRUE(created) << created.error().message;
      ASSERT_TRUE(created->exec("CREATE TABLE t(a)"));
      // The mark goes only once the caller has installed the database.
      EXPECT_TRUE(fs::exists(mark()));
      forget_new_database_mark(folder_);
    }
    EXPECT_FALSE(fs::exists(mark()));
    EXPECT_GT(fs::file_size(database_file()), 0u);
    // The file now holds data, so an enforced open succeeds without the mark.
    EXPECT_TRUE(open_catalog_database(folder_, key_, MissingFileCheck::enforce));
  }
}

TEST_F(CatalogDatabaseTest, WithoutTheMarkSQLiteMayNotCreateTheFileEither) {
  // The file can vanish after the presence check; the open itself must not
  // create it then.
  auto opened = Database::open_existing(database_file(), key_);
  ASSERT_FALSE(opened);
  EXPECT_FALSE(fs::exists(database_file()));
  make_database();
  EXPECT_TRUE(Database::open_existing(database_file(), key_));
}

TEST_F(CatalogDatabaseTest, PracticeCreationSkipsTheCheckInAFolderNotYetMade) {
  // A folder that does not exist yet; open_catalog_database creates it before opening.
  folder_ = temp_.path() / "kartoteky" / "nova";
  make_database();
  EXPECT_TRUE(fs::exists(database_file()));
  // With skip, no mark is written or needed.
  EXPECT_FALSE(fs::exists(mark()));
}

TEST_F(CatalogDatabaseTest, MarkIsRefusedOverADatabaseThatHoldsData) {
  make_database();
  auto refused = mark_new_database(folder_);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(),
            (Error{"exists", "Súbor s údajmi kartotéky existuje – nič sa neprepísalo."}));
  // A refused mark writes nothing.
  EXPECT_FALSE(fs::exists(mark()));
}

TEST_F(CatalogDatabaseTest, FailedOpenKeepsTheMarkAndReportsByKind) {
  make_database();
  testing::write_file(mark(), "");  // left over, or written by hand

  // A key other than the fixture's makes the keyed database refuse with db-key, which passes
  // through without remapping.
  auto wrong_key = open_catalog_database(folder_, counting_key(7), MissingFileCheck::enforce);
  ASSERT_FALSE(wrong_key);
  EXPECT_EQ(wrong_key.error().code, "db-key");
  EXPECT_TRUE(fs::exists(mark()));

  fs::path blocked = temp_.path() / "blocked";
  // file_size fails on a directory, so its state is unknown and counts as present; the open goes
  // ahead, SQLite fails, and the error becomes db-open.
  fs::create_directories(blocked / "talvoris.db");  // a folder where the file should be
  auto unreadable = open_catalog_database(blocked, key_, MissingFileCheck::enforce);
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error(),
            (Error{"db-open",
                   "Databázu kartotéky sa nepodarilo otvoriť – súbor je zrejme otvorený iným "
                   "programom (napríklad druhým oknom aplikácie Talvoris alebo synchronizáciou "
                   "OneDrive) alebo sa nedá prečítať. Zatvorte ostatné programy a skúste to "
                   "znova. (Podrobnosť: unable to open database file)"}));

  // The failed opens left the mark and the data in place: the original key still reads the row.
  auto kept = open_catalog_database(folder_, key_, MissingFileCheck::enforce);
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept->all("SELECT a FROM t", {}), Json::parse(R"([{"a":"ostáva"}])"));
}

TEST_F(CatalogDatabaseTest, MarkThatCannotBeWrittenGivesTheSystemsReason) {
  fs::path not_a_folder = temp_.path() / "subor";
  // A regular file where the folder should be makes fopen fail, and the error carries the system's
  // text.
  testing::write_file(not_a_folder, "x");
  auto failed = mark_new_database(not_a_folder);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(),
            (Error{"other", "Značku novej databázy sa nepodarilo zapísať. (Not a directory)"}));
}

}  // namespace
}  // namespace talvoris::store
