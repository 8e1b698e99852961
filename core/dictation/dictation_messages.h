/*
 * Holds the Slovak texts that the dictation commands return to the user as constants, plus small
 * functions that append a cause or a code to a fixed text. Tests compare some of these texts
 * literally, so changing the wording here also changes what those tests expect.
 */
#pragma once

#include <string>
#include <string_view>

// What the dictation commands say to the user. Log lines are not here: they
// are written by the code that measures what they report.
namespace talvoris::dictation::message {

inline constexpr std::string_view kDownloadRunning = "Model sa už sťahuje.";
inline constexpr std::string_view kDownloadCancelled = "Sťahovanie je zrušené.";
// Both texts refuse a downloaded file; only the second one names the checksum as the reason.
inline constexpr std::string_view kDownloadTooLong =
    "Stiahnutý súbor nie je očakávaný model – nepoužije sa.";
inline constexpr std::string_view kDownloadMismatch =
    "Stiahnutý súbor nie je očakávaný model (nesedí kontrolný súčet) – nepoužije sa.";
// Like the other messages that end in a settings path, it points the user to the place in the
// settings where the model is handled.
inline constexpr std::string_view kModelMissing =
    "Model na diktovanie nie je stiahnutý (Nastavenia › Diktovanie).";
inline constexpr std::string_view kModelDamaged =
    "Model na diktovanie je poškodený alebo iný – zmažte ho a stiahnite znova (Nastavenia › "
    "Diktovanie).";
// A model without a configured digest is never downloaded or loaded: only a
// checked file may reach whisper.cpp's loader.
inline constexpr std::string_view kNoDigest =
    "Pre tento model nie je nastavený kontrolný súčet – nedá sa stiahnuť ani použiť.";
inline constexpr std::string_view kAccurateNotOffered =
    "Presný model sa zatiaľ neponúka – diktuje sa rýchlym.";
// The user's own model file.
inline constexpr std::string_view kNotWhisperModel = "Súbor nie je model pre whisper.cpp.";
inline constexpr std::string_view kAddRunning = "Model sa už pridáva.";
inline constexpr std::string_view kCustomMissing =
    "Vlastný model nie je pridaný (Nastavenia › Diktovanie › Pridať model zo súboru…).";
// Returned under code "model-hash" when the copy of the user's own model no longer matches the
// digest recorded when she added it.
inline constexpr std::string_view kCustomChanged =
    "Vlastný model sa od pridania zmenil – zmažte ho a pridajte znova (Nastavenia › Diktovanie).";
// The answer to dictation_download for the custom kind, which comes with code "model".
inline constexpr std::string_view kCustomNotDownloaded =
    "Vlastný model sa nesťahuje – pridáva sa zo súboru.";
inline constexpr std::string_view kModelFileCaption = "Model pre whisper.cpp";

inline constexpr std::string_view kInvalidModelPath = "Neplatná cesta k modelu.";
inline constexpr std::string_view kUnknownKind = "Neznámy druh modelu.";

// The cause is appended after the colon as it is, with nothing escaped or shortened.
inline std::string download_failed(std::string_view cause) {
  return "Model sa nepodarilo stiahnuť: " + std::string(cause);
}

inline std::string model_not_loaded(std::string_view cause) {
  return "Model sa nepodarilo načítať: " + std::string(cause);
}

inline constexpr std::string_view kAudioNotRaw = "Zvuk prišiel v nesprávnom tvare.";
inline constexpr std::string_view kUnsupportedRate = "Nepodporovaná vzorkovacia frekvencia zvuku.";
// The length limit in this text is only wording; the check that enforces it lives in the
// transcription code.
inline constexpr std::string_view kAudioTooLong =
    "Diktovanie je príliš dlhé – nahrajte ho po častiach (najviac 10 minút).";
inline constexpr std::string_view kOddLength = "Neúplný zvuk (nepárny počet bajtov).";
inline constexpr std::string_view kNoRecognizerState =
    "Prepis sa nepodarilo pripraviť – pravdepodobne nedostatok pamäte. Zatvorte iné programy a "
    "skúste "
    "znova; ak sa to opakuje, napíšte nám cez Pomocník › Podpora.";
inline constexpr std::string_view kTooSlow =
    "Prepis trval neobvykle dlho a zastavil sa. Skúste to znova; ak sa to opakuje, napíšte nám cez "
    "Pomocník › Podpora.";
inline constexpr std::string_view kTranscriptionCancelled = "Prepis je zrušený.";

// The code is put in parentheses at the end, so the user can quote it when writing to support.
inline std::string chunk_failed(std::string_view code) {
  return "Tento kúsok sa nepodarilo prepísať. Skúste ho povedať znova; ak sa to opakuje, napíšte "
         "nám "
         "cez Pomocník › Podpora (kód " +
         std::string(code) + ").";
}

}  // namespace talvoris::dictation::message
