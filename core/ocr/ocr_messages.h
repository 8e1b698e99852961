/*
 * User-facing Slovak error texts that the OCR and PDF code wraps into Error values, one constant
 * per failure, plus a helper that formats a missing page number.
 */
#pragma once

#include <string>
#include <string_view>

// Texts of the PDF reading and the text recognition of imported files.
namespace talvoris::ocr::message {

// Returned by OcrEngine::load when the slk traineddata file is not in the data folder; kNotStarted
// follows when the library's Init fails.
inline constexpr std::string_view kNoData =
    "Rozpoznávanie textu (OCR) nie je k dispozícii – v počítači chýbajú jeho slovenské údaje.";
inline constexpr std::string_view kNotStarted =
    "Rozpoznávanie textu (OCR) sa nepodarilo spustiť.";
// Given both when recognize runs on a stopped engine and when opened_engine finds no engine for
// the present epoch.
inline constexpr std::string_view kNotOpen =
    "Rozpoznávanie textu nie je pripravené – spustite import znova.";
inline constexpr std::string_view kStopped = "Rozpoznávanie textu sa zastavilo.";
inline constexpr std::string_view kNotRecognised = "Text sa nepodarilo rozpoznať.";

inline constexpr std::string_view kImageFileTooLarge = "Obrázok je väčší ako 256 MB.";
inline constexpr std::string_view kNotAnImage =
    "Súbor nie je obrázok JPG, PNG, BMP, WEBP, GIF ani TIFF.";
inline constexpr std::string_view kBrokenImage = "Obrázok sa nedá prečítať – súbor je poškodený.";
// The figures in this text repeat kMostPixelsPerSide and kMostPixels from pixel_limits.h, so
// changing the limits means changing this text and kPageTooLarge too.
inline constexpr std::string_view kImageTooLarge =
    "Obrázok je príliš veľký na rozpoznanie textu – najviac 10 000 bodov na stranu a 100 "
    "miliónov bodov spolu.";

inline constexpr std::string_view kPdfFileTooLarge = "PDF je väčšie ako 512 MB.";
inline constexpr std::string_view kBrokenPdf =
    "PDF sa nedá otvoriť – súbor je poškodený alebo to nie je PDF.";
inline constexpr std::string_view kLockedPdf =
    "PDF je chránené heslom – text sa z neho nedá prečítať.";
inline constexpr std::string_view kPageTooLarge =
    "Strana PDF je príliš veľká na rozpoznanie textu – najviac 10 000 bodov na stranu a 100 "
    "miliónov bodov spolu.";
inline constexpr std::string_view kNotRendered = "Stranu PDF sa nepodarilo vykresliť.";

// Formats the number in decimal exactly as given.
inline std::string no_such_page(long long page_number) {
  return "PDF nemá stranu " + std::to_string(page_number) + ".";
}

}  // namespace talvoris::ocr::message
