#include "catalogs/catalog_names.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>

#include "catalogs/catalog_folders.h"

namespace talvoris::catalogs {
namespace {

constexpr std::size_t kMaxNameCharacters = 60;
constexpr std::size_t kMaxIdLength = 30;
constexpr std::string_view kEmptyId = "kartoteka";
// Put before an id that would share a name with the main catalogue's chunk
// folder or safety copies.
constexpr std::string_view kReservedPrefix = "k-";

struct BaseLetter {
  UChar32 accented;
  char base;
};

constexpr std::array<BaseLetter, 22> kBaseLetters = {{
    {U'á', 'a'}, {U'ä', 'a'}, {U'č', 'c'}, {U'ď', 'd'}, {U'é', 'e'}, {U'ě', 'e'},
    {U'í', 'i'}, {U'ĺ', 'l'}, {U'ľ', 'l'}, {U'ň', 'n'}, {U'ó', 'o'}, {U'ô', 'o'},
    {U'ö', 'o'}, {U'ŕ', 'r'}, {U'ř', 'r'}, {U'š', 's'}, {U'ť', 't'}, {U'ú', 'u'},
    {U'ü', 'u'}, {U'ů', 'u'}, {U'ý', 'y'}, {U'ž', 'z'},
}};

std::optional<char> id_letter(UChar32 c) {
  if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return static_cast<char>(c);
  for (auto [accented, base] : kBaseLetters) {
    if (accented == c) return base;
  }
  return std::nullopt;
}

// Calls `visit` with each code point; invalid bytes arrive as U+FFFD.
template <typename Visit>
void for_each_code_point(std::string_view text, Visit visit) {
  int32_t at = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  auto length = static_cast<int32_t>(text.size());
  while (at < length) {
    UChar32 c;
    U8_NEXT(bytes, at, length, c);
    visit(c < 0 ? 0xFFFD : c);
  }
}

void append_code_point(std::string& out, UChar32 c) {
  // Every code point here came from U8_NEXT, so it is valid to encode.
  char buffer[U8_MAX_LENGTH];
  int32_t length = 0;
  U8_APPEND_UNSAFE(reinterpret_cast<uint8_t*>(buffer), length, c);
  out.append(buffer, static_cast<std::size_t>(length));
}

std::string base_id(std::string_view name) {
  std::string id;
  for_each_code_point(name, [&](UChar32 c) {
    if (auto letter = id_letter(u_tolower(c))) {
      id += *letter;
    } else if (id.empty() || id.back() != '-') {
      id += '-';
    }
  });
  if (id.size() > kMaxIdLength) id.resize(kMaxIdLength);
  auto first = id.find_first_not_of('-');
  if (first == std::string::npos) return std::string(kEmptyId);
  return id.substr(first, id.find_last_not_of('-') - first + 1);
}

// The main catalogue's backup folder holds its chunk folder and its safety
// copies beside every other catalogue's backup folder; an id that names one
// of them would let one catalogue's clean-up remove another's backups.
bool is_reserved(std::string_view id) {
  return id == kMainId || id == kChunkFolderName || id.starts_with(kSafetyCopyPrefix);
}

std::string unreserved(std::string id) {
  if (id != kMainId && is_reserved(id)) id = std::string(kReservedPrefix) + id;
  return id;
}

}  // namespace

std::optional<std::string> clean_catalog_name(std::string_view name) {
  std::string cleaned;
  std::size_t characters = 0;
  bool pending_blank = false;
  for_each_code_point(name, [&](UChar32 c) {
    if (u_isUWhiteSpace(c)) {
      pending_blank = !cleaned.empty();
      return;
    }
    if (pending_blank) {
      cleaned += ' ';
      ++characters;
      pending_blank = false;
    }
    append_code_point(cleaned, c);
    ++characters;
  });
  if (characters == 0 || characters > kMaxNameCharacters) return std::nullopt;
  return cleaned;
}

std::string catalog_id_for(std::string_view name, const CatalogList& list) {
  std::string base = base_id(name);
  // Every candidate passes the rule, not only the base: "pred-novym-heslom"
  // is free, but its "-2" is a safety-copy name.
  std::string id = unreserved(base);
  for (int n = 2; is_reserved(id) || list.find(id) != nullptr; ++n) {
    id = unreserved(base + "-" + std::to_string(n));
  }
  return id;
}

}  // namespace talvoris::catalogs
