#include "dictation/transcript.h"

#include <gtest/gtest.h>

namespace talvoris::dictation {
namespace {

struct CleanupCase {
  std::vector<std::string> segments;
  std::string expected;
};

TEST(Transcript, CleansSegmentsIntoText) {
  const CleanupCase cases[] = {
      {{" Dobrý deň. Dobrý deň. Ako sa máte?"}, "Dobrý deň. Ako sa máte?"},
      // The repeated word goes, and so does the fragment that restarts "uvidíme".
      {{"Dobre, dobre, uvidíme. Uvidí"}, "Dobre, uvidíme."},
      {{" [hudba] ", "(smiech)"}, ""},
      {{"  Prvá veta.", "[hudba]", " druhá veta.  "}, "Prvá veta. druhá veta."},
      // Repeats compare by letters and digits only, ignoring case and marks.
      {{"Áno! áno? ÁNO."}, "Áno!"},
      {{"Máme 3 body. Máme 3 body"}, "Máme 3 body."},
      // A point must be followed by a space to end a piece.
      {{"Cena 3.50 eur. Cena 3.50 eur."}, "Cena 3.50 eur."},
      // A tail that is a new thought stays; one with no letters goes.
      {{"Dobre. Zajtra"}, "Dobre. Zajtra"},
      {{"Dobre. …"}, "Dobre."},
      {{"Bez bodky"}, "Bez bodky"},
      // Not UTF-8: the segment is skipped rather than passed on.
      {{"Platná veta.", std::string("\xC3\x28 zlé", 6)}, "Platná veta."},
      // Punctuation-only pieces carry no key and never count as a repeat.
      {{"Áno. ... Áno."}, "Áno."},
      {{}, ""},
  };
  for (const CleanupCase& c : cases) {
    EXPECT_EQ(clean_transcript(c.segments), c.expected) << ::testing::PrintToString(c.segments);
  }
}

TEST(Transcript, ComparisonKeys) {
  const std::pair<std::string, std::string> cases[] = {
      {"Dobrý  deň,", "dobrý deň"},
      {"ŽLTÝ\tkôň!", "žltý kôň"},
      {"„Áno“ – 12½.", "áno 12½"},
      {"?!", ""},
  };
  for (const auto& [phrase, key] : cases) EXPECT_EQ(comparison_key(phrase), key) << phrase;
}

}  // namespace
}  // namespace talvoris::dictation
