/*
 * Turns a VaultError into an Error by taking the row of code and Slovak text at the kind's numeric
 * value and filling in a detail where the text has a placeholder. A compile-time check keeps row i
 * describing kind i, so the lookup needs no search. Several kinds share a code: four map to share
 * and four to other, so only the message tells them apart.
 */
#include "commands/vault_errors.h"

#include <array>
#include <string>

#include "commands/error_codes.h"

namespace talvoris {
namespace {

struct Row {
  VaultError kind;
  std::string_view code;
  // Only the first "{}" is replaced. Rows without one keep their text unchanged and ignore any
  // detail.
  std::string_view text;  // "{}" stands for the detail
};

// Order follows the enum so a row is found by index; the static_assert below
// keeps the two in step.
constexpr std::array kRows = {
    Row{VaultError::wrong_password, code::wrong_password, "Nesprávne heslo."},
    Row{VaultError::recovery_of_other_practice, code::wrong_recovery,
        "Obnovovací kľúč nepatrí k tejto praxi."},
    Row{VaultError::hello_did_not_unlock, code::hello,
        "Windows Hello záznamy neodomklo – zadajte heslo."},
    Row{VaultError::quick_unlock_not_enabled, code::no_hello, "Rýchle odomknutie nie je zapnuté."},
    Row{VaultError::password_too_short, code::weak_password, "Heslo musí mať aspoň {} znakov."},
    Row{VaultError::malformed_recovery_key, code::wrong_recovery,
        "Neplatný obnovovací kľúč (čakáme 12 alebo 24 slov)."},
    Row{VaultError::malformed_identifier, code::other, "Neplatný identifikátor: {}"},
    Row{VaultError::record_unopenable, code::record,
        "Záznam sa nedá otvoriť (iný klient, poškodené údaje)."},
    Row{VaultError::key_file_damaged, code::other,
        "Súbor kľúčov je poškodený alebo neznámej verzie."},
    Row{VaultError::file_error, code::other, "Chyba súboru: {}"},
    Row{VaultError::share_incomplete, code::share,
        "Časť kľúča je neúplná alebo s preklepom – skontrolujte ju."},
    Row{VaultError::shares_too_few, code::share, "Treba aspoň dve rôzne časti."},
    Row{VaultError::shares_of_different_keys, code::share,
        "Časti nepatria k sebe (sú z iného kľúča)."},
    Row{VaultError::shares_of_different_printings, code::share,
        "Časti sú pravdepodobne z rôznych tlačí – použite dve časti z tej istej sady "
        "(rovnaký dátum na liste)."},
    Row{VaultError::cipher_failure, code::other, "Šifrovanie: {}"},
};

// Run by the static_assert below, so compilation fails if a row is out of place or the enum is
// reordered.
constexpr bool rows_follow_enum() {
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    if (static_cast<std::size_t>(kRows[i].kind) != i) return false;
  }
  return true;
}
static_assert(rows_follow_enum());

}  // namespace

Error vault_error(VaultError kind, std::string_view detail) {
  // The enum value is the row index. at() checks it against the table size and throws
  // std::out_of_range past the last row.
  const Row& row = kRows.at(static_cast<std::size_t>(kind));
  std::string message(row.text);
  if (auto slot = message.find("{}"); slot != std::string::npos) {
    // For example, password_too_short with detail "12" gives "Heslo musí mať aspoň 12 znakov.":
    // the two placeholder characters are swapped for the whole detail.
    message.replace(slot, 2, detail);
  }
  return Error{row.code, std::move(message)};
}

}  // namespace talvoris
