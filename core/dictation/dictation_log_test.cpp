/*
 * Tests quote masking, interface line cutting and DictationLog against real files in a temporary
 * home with a scripted clock: the UTC stamps, line breaks flattened to spaces, rotation above the
 * limit, one-time removal of the old format, and the report's per-line masking and 400-line
 * window.
 */
#include "dictation/dictation_log.h"

#include <gtest/gtest.h>

#include <fstream>

#include "dictation/testing/dictation_harness.h"
#include "testing/outcomes.h"

namespace talvoris::dictation {
namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary) << text;
}

class DictationLogTest : public ::testing::Test {
 protected:
  // The fixture members are initialised in declaration order, so the paths and both file names are
  // derived from this temporary home.
  talvoris::testing::TempFolder home;
  platform::XdgPaths paths = testing::paths_in(home.path());
  testing::ScriptedClock clock;
  DictationLog log{paths, clock};
  // value() requires the XDG paths to have a data folder, which the temporary home provides.
  fs::path current = paths.data_folder().value() / "diktovanie-zaznam.txt";
  fs::path older = paths.data_folder().value() / "diktovanie-zaznam.1.txt";
};

TEST(QuoteMasking, LeavesOutQuotedText) {
  const std::pair<std::string, std::string> cases[] = {
      {"pacientka „Jana“ prišla", "pacientka „…“ prišla"},
      {"povedal \"nechcem\" a “odišiel”", "povedal \"…\" a “…”"},
      {"\"\"", "\"…\""},
      {"otvorená „úvodzovka až do konca", "otvorená „…"},
      // Only the matching mark closes: a straight quote inside „…“ is text.
      {"„a \" b“ c", "„…“ c"},
      {"bez úvodzoviek → 5 ms", "bez úvodzoviek → 5 ms"},
  };
  for (const auto& [text, masked] : cases) EXPECT_EQ(mask_quotes(text), masked) << text;
}

TEST(QuoteMasking, InterfaceLinesAreMaskedThenCut) {
  EXPECT_EQ(interface_line("záznam „Jana Nováková“ hotový"), "okno: záznam „…“ hotový");
  std::string long_line(1000, 'a');
  // Replaces two 'a' bytes at offsets 299 and 300 with one two-byte character, making it the 300th
  // character, which the cut must keep whole.
  long_line.replace(299, 2, "ž");  // a two-byte character across the cut
  std::string stored = interface_line(long_line);
  EXPECT_EQ(stored.substr(0, 6), "okno: ");
  // 299 'a' plus "ž" make exactly 300 characters, the limit.
  EXPECT_EQ(stored.substr(6), std::string(299, 'a') + "ž");
}

TEST_F(DictationLogTest, LinesCarryTheUtcTimeAndNoLineBreaks) {
  // The 999 milliseconds check that the stamp is floored to the second and not rounded up.
  clock.set_wall(std::chrono::sys_days{std::chrono::year{2026} / 1 / 2} + std::chrono::hours(3) +
                 std::chrono::minutes(4) + std::chrono::seconds(5) +
                 std::chrono::milliseconds(999));
  log.append("prvý\nriadok\r");
  log.append("druhý");
  // "\n" and "\r" each become a space, so "prvý\nriadok\r" is stored as "prvý riadok " on one
  // line.
  EXPECT_EQ(talvoris::testing::file_text(current),
            "2026-01-02 03:04:05 UTC  prvý riadok \n2026-01-02 03:04:05 UTC  druhý\n");
}

TEST_F(DictationLogTest, RotatesAboveTheLimit) {
  // 300,000 bytes is above kRotateAbove, so the next append moves this file over the older one,
  // which is replaced.
  write_file(current, std::string(300'000, 'x'));
  write_file(older, "najstarší\n");
  log.append("nový");
  EXPECT_EQ(talvoris::testing::file_text(older).size(), 300'000u);
  EXPECT_TRUE(talvoris::testing::file_text(current).ends_with(" UTC  nový\n"));
  EXPECT_EQ(talvoris::testing::file_text(current).find('x'), std::string::npos);

  // Exactly at the limit the file stays where it is.
  write_file(current, std::string(DictationLog::kRotateAbove, 'y'));
  log.append("ďalší");
  EXPECT_TRUE(talvoris::testing::file_text(current).starts_with(
      std::string(DictationLog::kRotateAbove, 'y')));
  EXPECT_EQ(talvoris::testing::file_text(older).size(), 300'000u);
}

TEST_F(DictationLogTest, OldFormatIsDeletedOnceBeforeTheFirstLine) {
  write_file(current, "2025-01-01 00:00:00 UTC  skúšobná veta → „Dobrý deň“\n");
  write_file(older, "2024-12-31 00:00:00 UTC  prepis 5.0 s\n");
  log.append("prvý");
  // The older file lacks the marker and is kept; the current one holds it and is deleted before
  // the first line is written.
  EXPECT_EQ(talvoris::testing::file_text(older), "2024-12-31 00:00:00 UTC  prepis 5.0 s\n");
  EXPECT_EQ(talvoris::testing::file_text(current).find("skúšobná"), std::string::npos);
  // Later lines never trigger the check again, whatever they hold.
  log.append("skúšobná veta → „x“");
  EXPECT_NE(talvoris::testing::file_text(current).find("skúšobná"), std::string::npos);
}

TEST_F(DictationLogTest, ReportMasksEachLineOnItsOwn) {
  // An earlier version cut lines after masking, which could leave a quote
  // open; it must not swallow the following lines.
  write_file(older, "2026-01-01 00:00:00 UTC  okno: cut „zostala otvorená\n");
  write_file(current,
             "2026-01-01 00:00:01 UTC  prepis 5.0 s · okno 500\n"
             "2026-01-01 00:00:02 UTC  okno: „tajné“\n");
  // The older generation comes first, and its line that was cut with an open quote ends in "…"
  // without taking the following lines with it.
  EXPECT_EQ(log.report(4, 8, "CPU : AVX2 = 1"),
            "Talvoris 0.6.2 · diktovanie · vlákna 4 · logických jadier 8\n"
            "CPU : AVX2 = 1\n"
            "---\n"
            "2026-01-01 00:00:00 UTC  okno: cut „…\n"
            "2026-01-01 00:00:01 UTC  prepis 5.0 s · okno 500\n"
            "2026-01-01 00:00:02 UTC  okno: „…“");
}

TEST_F(DictationLogTest, ReportKeepsTheLast400Lines) {
  // With no files the report ends with the placeholder right after the separator.
  EXPECT_TRUE(log.report(1, 2, "S").ends_with("---\n(zatiaľ prázdny – skúste diktovať)"));
  std::string older_lines;
  for (int i = 0; i < 300; ++i) older_lines += "starý " + std::to_string(i) + "\n";
  std::string newer_lines;
  for (int i = 0; i < 200; ++i) newer_lines += "nový " + std::to_string(i) + "\n";
  write_file(older, older_lines);
  write_file(current, newer_lines);
  std::string report = log.report(1, 2, "S");
  std::string lines = report.substr(report.find("---\n") + 4);
  // 300 older and 200 newer lines make 500, so the window starts at "starý 100"; 400 lines joined
  // with no trailing newline hold 399 newlines.
  EXPECT_TRUE(lines.starts_with("starý 100\n"));
  EXPECT_TRUE(lines.ends_with("\nnový 199"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 399);
}

}  // namespace
}  // namespace talvoris::dictation
