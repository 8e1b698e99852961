/*
 * Tests how catalog_id_for and clean_catalog_name turn a user's name into a folder id and a
 * display name. The checks cover base-letter reduction, hyphen runs, the 30-character cut,
 * numbering of taken ids, and the "k-" prefix on reserved candidates. They also check that blank
 * runs collapse and that the 60-character bound counts code points, not bytes.
 */
#include "catalogs/catalog_names.h"

#include <gtest/gtest.h>

namespace talvoris::catalogs {
namespace {

TEST(CatalogNames, IdsFollowTheNameRule) {
  // Worked cases: "Hlavná" becomes the main id, which unreserved leaves as is but the loop counts
  // as reserved, so n=2 gives "hlavna-2". The long name is cut to exactly 30 characters, ending in
  // "-o". Greek has no id letters, so only hyphens remain and the id falls back to "kartoteka".
  const std::pair<std::string, std::string> cases[] = {
      {"Škola – 2. A", "skola-2-a"},
      {"Hlavná", "hlavna-2"},
      {"!!! ...", "kartoteka"},
      {"Ďaľšia Ťažká Ňúfa Ŕôž Ěů", "dalsia-tazka-nufa-roz-eu"},
      {"Poradňa   pre   rodičov a deti z okresu Bratislava", "poradna-pre-rodicov-a-deti-z-o"},
      {"  -Zľava- ", "zlava"},
      {"Kúsky", "k-kusky"},
      {"Pred novým heslom 2", "k-pred-novym-heslom-2"},
      {"Pred novým heslom", "pred-novym-heslom"},
      {"Ελληνικά", "kartoteka"},
  };
  CatalogList list = default_catalog_list();
  // Streaming the name makes a failing case say which input broke.
  for (const auto& [name, id] : cases) EXPECT_EQ(catalog_id_for(name, list), id) << name;
}

// Both "skola-2-a" and its "-2" are taken, so the loop runs to n=3.
TEST(CatalogNames, TakenIdsGetTheNextNumber) {
  CatalogList list = default_catalog_list();
  list.items.push_back({"skola-2-a", "Škola", ""});
  list.items.push_back({"skola-2-a-2", "Škola", ""});
  EXPECT_EQ(catalog_id_for("Škola – 2. A", list), "skola-2-a-3");
  // "hlavna" is reserved and "hlavna-2" now taken, so the next free candidate is "hlavna-3".
  list.items.push_back({"hlavna-2", "Hlavná", ""});
  EXPECT_EQ(catalog_id_for("hlavna", list), "hlavna-3");
}

// Each expected id is added to the list before the next call, so every call must move one number
// further; the numbered candidates come back with "k-" while the bare base does not.
TEST(CatalogNames, EveryNumberedCandidatePassesTheReservedRule) {
  CatalogList list = default_catalog_list();
  const char* expected[] = {"pred-novym-heslom", "k-pred-novym-heslom-2", "k-pred-novym-heslom-3"};
  for (const char* id : expected) {
    EXPECT_EQ(catalog_id_for("Pred novým heslom", list), id);
    list.items.push_back({id, "Pred novým heslom", ""});
  }
}

TEST(CatalogNames, NamesAreCollapsedTrimmedAndBounded) {
  EXPECT_EQ(clean_catalog_name("  Moja \t\n  kartotéka  "), "Moja kartotéka");
  EXPECT_EQ(clean_catalog_name(std::string(60, 'a')), std::string(60, 'a'));
  // Characters, not bytes: sixty two-byte letters are fine.
  std::string sixty_accented;
  // "ž" is two bytes in UTF-8, so this is 120 bytes but 60 characters.
  for (int i = 0; i < 60; ++i) sixty_accented += "ž";
  EXPECT_EQ(clean_catalog_name(sixty_accented), sixty_accented);
  EXPECT_FALSE(clean_catalog_name(std::string(61, 'a')));
  // U+00A0 counts as white space, so nothing is left and the name is refused.
  EXPECT_FALSE(clean_catalog_name(" \u00a0 "));
  EXPECT_FALSE(clean_catalog_name(""));
}

}  // namespace
}  // namespace talvoris::catalogs
