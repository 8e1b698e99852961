/*
 * Cleans whisper.cpp segments in two passes. A segment survives only if it is valid UTF-8, not
 * blank after trimming and not wholly a bracketed annotation; the survivors are joined with single
 * spaces. The joined text is then cut into pieces after , . ! ? that are followed by a space or
 * the end, and a piece is dropped when its comparison key equals the previous one. The key keeps
 * only letters, numbers and white space, lower-cased, so pieces that differ only in case or
 * punctuation count as the same.
 */
#include "dictation/transcript.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "dictation/text.h"

namespace talvoris::dictation {
namespace {

bool is_sound_annotation(std::string_view text) {
  // Applies to the whole trimmed segment: "(smiech)" goes, "(smiech) áno" stays.
  return (text.starts_with('(') && text.ends_with(')')) ||
         (text.starts_with('[') && text.ends_with(']'));
}

bool is_kept_in_key(UChar32 c) {
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || u_isUWhiteSpace(c)) return true;
  auto category = u_charType(c);
  // All three number categories count, so "12½" keeps its ½.
  return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER ||
         category == U_OTHER_NUMBER;
}

std::string join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += ' ';
    joined += part;
  }
  return joined;
}

// A sentence piece ends right after one of , . ! ? that is followed by a
// space or by the end of the text.
bool ends_piece(std::string_view text, std::size_t i) {
  char c = text[i];
  bool mark = c == ',' || c == '.' || c == '!' || c == '?';
  // In "3.50" the point is followed by '5', so it does not end a piece.
  return mark && (i + 1 == text.size() || text[i + 1] == ' ');
}

}  // namespace

std::string comparison_key(std::string_view phrase) {
  icu::UnicodeString kept;
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(phrase.data(), static_cast<int32_t>(phrase.size())));
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    UChar32 c = text.char32At(i);
    if (is_kept_in_key(c)) kept.append(c);
  }
  // The root locale applies no language-specific case rules.
  kept.toLower(icu::Locale::getRoot());
  std::string lowered;
  kept.toUTF8String(lowered);

  // Starts with one empty word; a run of spaces closes the current word only when it is non-empty,
  // so "Dobrý  deň," gives "dobrý deň".
  std::vector<std::string> words(1);
  auto length = static_cast<int32_t>(lowered.size());
  for (int32_t i = 0; i < length;) {
    int32_t start = i;
    UChar32 c;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(lowered.data()), i, length, c);
    if (c >= 0 && u_isUWhiteSpace(c)) {
      if (!words.back().empty()) words.emplace_back();
    } else {
      words.back().append(lowered, static_cast<std::size_t>(start),
                          static_cast<std::size_t>(i - start));
    }
  }
  // Drops the empty word left by trailing white space or an empty key.
  if (words.back().empty()) words.pop_back();
  return join(words);
}

std::string clean_transcript(const std::vector<std::string>& segments) {
  std::vector<std::string> spoken;
  for (const std::string& segment : segments) {
    if (!is_valid_utf8(segment)) continue;
    std::string_view text = trim(segment);
    if (text.empty() || is_sound_annotation(text)) continue;
    spoken.emplace_back(text);
  }
  const std::string text = join(spoken);

  std::vector<std::string> kept;
  std::string previous_key;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!ends_piece(text, i)) continue;
    std::string_view piece = trim(std::string_view(text).substr(start, i + 1 - start));
    start = i + 1;
    std::string key = comparison_key(piece);
    // A punctuation-only piece is dropped without replacing previous_key, so in "Áno. ... Áno."
    // the second "Áno." still matches the first and goes.
    if (key.empty()) continue;
    if (key != previous_key) kept.emplace_back(piece);
    // The key is updated even when the piece is dropped, so a phrase said three times in a row is
    // kept once.
    previous_key = std::move(key);
  }
  std::string_view tail = trim(std::string_view(text).substr(start));
  // The tail goes when its key is a prefix of the last key: "Uvidí" against "uvidíme". A keyless
  // tail such as "…" always goes, since every key starts with "".
  if (!tail.empty() && !previous_key.starts_with(comparison_key(tail))) kept.emplace_back(tail);
  return join(kept);
}

}  // namespace talvoris::dictation
