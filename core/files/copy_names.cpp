/*
 * Cleans names for decrypted copies and classifies files by extension and by first bytes. Names
 * are walked one UTF-8 code point at a time with ICU, and each code point is kept or replaced by
 * an underscore. Types and runnability both use lower_extension and look its result up in fixed
 * tables.
 */
#include "files/copy_names.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace talvoris::files {
namespace {

constexpr std::size_t kMostNameCharacters = 100;
constexpr std::string_view kEmptyName = "subor";

bool kept_as_is(UChar32 c) {
  if (c == ' ' || c == '.' || c == '_' || c == '-' || c == '(' || c == ')') return true;
  // U8_NEXT yields a negative value for an ill-formed sequence, which is refused before ICU is
  // asked. Apart from the listed punctuation, every letter and every number category is kept.
  return c >= 0 && (u_isalpha(c) || (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0);
}

std::string lower_extension(std::string_view file_name) {
  std::size_t dot = file_name.rfind('.');
  // Only the text after the last dot counts, so "archiv.tar.gz" gives "gz", and a name with no dot
  // gives an empty text that matches no row in kTypes.
  if (dot == std::string_view::npos) return {};
  std::string extension(file_name.substr(dot + 1));
  for (char& c : extension) {
    // Only ASCII letters are lowered; other bytes stay as they are, which is enough because every
    // table entry is ASCII.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

struct TypeRow {
  std::string_view extension;
  std::string_view type;
};

constexpr std::array kTypes = {
    TypeRow{"pdf", "application/pdf"},
    TypeRow{"jpg", "image/jpeg"},
    TypeRow{"jpeg", "image/jpeg"},
    TypeRow{"png", "image/png"},
    TypeRow{"gif", "image/gif"},
    TypeRow{"webp", "image/webp"},
    TypeRow{"heic", "image/heic"},
    TypeRow{"txt", "text/plain"},
    TypeRow{"rtf", "application/rtf"},
    TypeRow{"doc", "application/msword"},
    TypeRow{"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    TypeRow{"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    TypeRow{"odt", "application/vnd.oasis.opendocument.text"},
    TypeRow{"mp3", "audio/mpeg"},
    TypeRow{"m4a", "audio/mp4"},
    TypeRow{"mp4", "video/mp4"},
    TypeRow{"webm", "audio/webm"},
};

// What the desktop would run rather than show: programs, scripts, launchers,
// installers and documents that are programs in disguise.
constexpr std::array<std::string_view, 38> kRunnable = {
    "sh",   "bash", "zsh",      "csh",     "ksh",  "fish", "command", "desktop", "run",  "bin",
    "elf",  "out",  "appimage", "flatpak", "snap", "deb",  "rpm",     "jar",     "py",   "pyc",
    "pl",   "rb",   "php",      "js",      "mjs",  "lua",  "tcl",     "exe",     "msi",  "bat",
    "cmd",  "com",  "ps1",      "vbs",     "scr",  "lnk",  "hta",     "reg",
};

}  // namespace

std::string clean_copy_name(std::string_view name) {
  std::string cleaned;
  std::int32_t at = 0;
  const auto length = static_cast<std::int32_t>(name.size());
  // The limit counts code points, not bytes: 99 'a' followed by "ľ" is 100 characters in 101 bytes
  // and is cut right there, and a long name can lose its extension.
  for (std::size_t characters = 0; at < length && characters < kMostNameCharacters; ++characters) {
    std::int32_t start = at;
    UChar32 c = 0;
    // An ill-formed sequence still advances the position and is written as a single underscore.
    U8_NEXT(name.data(), at, length, c);
    if (c >= 0 && kept_as_is(c)) {
      cleaned.append(name.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
    } else {
      cleaned += '_';
    }
  }
  // Trimming comes after replacement: "../x:y?.pdf" becomes ".._x_y_.pdf" and then "_x_y_.pdf", so
  // no result starts with a dot or consists only of dots.
  auto trimmed = [](char c) { return c == '.' || c == ' '; };
  std::size_t first = 0;
  while (first < cleaned.size() && trimmed(cleaned[first])) ++first;
  std::size_t end = cleaned.size();
  while (end > first && trimmed(cleaned[end - 1])) --end;
  cleaned = cleaned.substr(first, end - first);
  if (cleaned.empty()) return std::string(kEmptyName);
  return cleaned;
}

std::string_view type_by_extension(std::string_view file_name) {
  std::string extension = lower_extension(file_name);
  for (const auto& row : kTypes) {
    if (row.extension == extension) return row.type;
  }
  return "application/octet-stream";
}

bool could_run_code(std::string_view file_name, std::span<const std::uint8_t> first_bytes) {
  std::string extension = lower_extension(file_name);
  // kRunnable's declared size must equal the number of names it lists, because any extra slots
  // would be empty views and would match a name with no extension.
  if (std::find(kRunnable.begin(), kRunnable.end(), extension) != kRunnable.end()) return true;
  auto starts_with = [&](std::string_view magic) {
    return first_bytes.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), first_bytes.begin(),
                      [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
  };
  // The magic checks compare raw bytes and need at least the magic's length, so empty first_bytes
  // is judged by extension alone.
  return starts_with("\x7f" "ELF") || starts_with("#!") || starts_with("MZ");
}

}  // namespace talvoris::files
