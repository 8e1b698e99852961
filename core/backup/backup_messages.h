#pragma once

#include <string>
#include <string_view>

#include "state/state_messages.h"

namespace talvoris::backup::message {

using state::message::kLocked;
inline constexpr std::string_view kArchiveNotFound = "Záloha sa nenašla.";
inline constexpr std::string_view kArchiveNotText = "Súbor zálohy nie je text – je poškodený.";
inline constexpr std::string_view kMirrorPath =
    "Zadajte celú cestu k priečinku (napr. E:\\ alebo \\\\nas\\zalohy).";
inline constexpr std::string_view kCopyPath =
    "Zadajte celú cestu k priečinku (napr. E:\\ alebo C:\\Users\\…\\OneDrive).";
inline constexpr std::string_view kTargetUnavailable =
    "Priečinok nie je dostupný – je disk pripojený?";
inline constexpr std::string_view kLocalChunkMissing =
    "Kúsok súboru zo zálohy chýba v priečinku záloh – urobte novú zálohu.";
inline constexpr std::string_view kChunkMissing =
    "Kúsok zálohy chýba – obnovte zálohu spolu s priečinkom „kusky“.";
inline constexpr std::string_view kChunkDamaged =
    "Kúsok zálohy je poškodený alebo patrí k inému obnovovaciemu kódu.";
// Discarding by a name that is not there would delete every archive that
// sorts before it, so such a name is refused.
inline constexpr std::string_view kDiscardNameUnknown =
    "Nová záloha sa nenašla – staršie zálohy sa nezmazali.";
inline constexpr std::string_view kRecoverySecretLength =
    "The recovery code must have 12 or 24 words.";

inline std::string invalid_name(std::string_view name) {
  return "Invalid backup file name: " + std::string(name);
}

// A chunk that is missing or damaged while a file is restored from it is a
// file error like any other of the store's.
inline std::string chunk_file_error(std::string_view text) {
  return "Chyba súboru: " + std::string(text);
}

// A collection that cannot see every archive's chunk list might delete
// chunks that archive still needs, so it deletes nothing.
inline std::string archive_unreadable(std::string_view name, std::string_view reason) {
  return "Zálohu " + std::string(name) + " sa nepodarilo prečítať (" + std::string(reason) +
         "), preto sa kúsky príloh nemazali.";
}

}  // namespace talvoris::backup::message
