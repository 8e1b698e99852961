/*
 * Checks that vault_error turns each VaultError kind, with its optional detail, into an Error
 * whose code and user message match a fixed table. The table is written out by hand, so a changed
 * text or code in the mapping fails the first test. The second test checks that the detail is
 * substituted once and its placeholders are not expanded again.
 */
#include "commands/vault_errors.h"

#include <gtest/gtest.h>

namespace talvoris {
namespace {

// One table row: the kind and detail passed in, and the code and message expected back. The detail
// is empty for kinds whose message takes none.
struct Case {
  VaultError kind;
  std::string_view detail;
  std::string_view code;
  std::string_view message;
};

// Every row of the kind → envelope table, texts copied independently of the code.
const Case kCases[] = {
    {VaultError::wrong_password, "", "wrong-password", "Nesprávne heslo."},
    {VaultError::recovery_of_other_practice, "", "wrong-recovery",
     "Obnovovací kľúč nepatrí k tejto praxi."},
    {VaultError::hello_did_not_unlock, "", "hello",
     "Windows Hello záznamy neodomklo – zadajte heslo."},
    {VaultError::quick_unlock_not_enabled, "", "no-hello", "Rýchle odomknutie nie je zapnuté."},
    {VaultError::password_too_short, "10", "weak-password", "Heslo musí mať aspoň 10 znakov."},
    {VaultError::malformed_recovery_key, "", "wrong-recovery",
     "Neplatný obnovovací kľúč (čakáme 12 alebo 24 slov)."},
    {VaultError::malformed_identifier, "a/b", "other", "Neplatný identifikátor: a/b"},
    {VaultError::record_unopenable, "", "record",
     "Záznam sa nedá otvoriť (iný klient, poškodené údaje)."},
    {VaultError::key_file_damaged, "", "other", "Súbor kľúčov je poškodený alebo neznámej verzie."},
    {VaultError::file_error, "Permission denied", "other", "Chyba súboru: Permission denied"},
    {VaultError::share_incomplete, "", "share",
     "Časť kľúča je neúplná alebo s preklepom – skontrolujte ju."},
    {VaultError::shares_too_few, "", "share", "Treba aspoň dve rôzne časti."},
    {VaultError::shares_of_different_keys, "", "share", "Časti nepatria k sebe (sú z iného kľúča)."},
    {VaultError::shares_of_different_printings, "", "share",
     "Časti sú pravdepodobne z rôznych tlačí – použite dve časti z tej istej sady (rovnaký dátum "
     "na liste)."},
    {VaultError::cipher_failure, "aead::Error", "other", "Šifrovanie: aead::Error"},
};

TEST(VaultErrors, EveryKindMapsToItsEnvelope) {
  for (const Case& c : kCases) {
    // Several kinds share one code: both recovery-key kinds give wrong-recovery and the four share
    // kinds give share. Only the message tells them apart.
    Error error = vault_error(c.kind, c.detail);
    EXPECT_EQ(error.code, c.code) << c.message;
    EXPECT_EQ(error.message, c.message);
  }
}

TEST(VaultErrors, DetailIsInsertedVerbatimOnce) {
  // A detail that itself contains the placeholder must not be expanded again.
  Error error = vault_error(VaultError::malformed_identifier, "{}{}");
  EXPECT_EQ(error.message, "Neplatný identifikátor: {}{}");
}

}  // namespace
}  // namespace talvoris
