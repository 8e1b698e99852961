/*
 * Checks archives_to_thin against known-answer tables dated around and before 1970, and against
 * hand-built daily names ending on Sunday 2026-12-13, including undated names and a just-written
 * archive dated far in the past.
 */
#include "backup/retention.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>

#include "backup/testdata/known_answers.h"

namespace talvoris::backup {
namespace {

namespace ka = known_answers;

template <std::size_t N>
std::vector<std::string> names_of(const std::string_view (&names)[N]) {
  return {std::begin(names), std::end(names)};
}

// Results are compared as sets, so the sorted order archives_to_thin returns them in does not
// matter.
std::set<std::string> set_of(std::vector<std::string> names) { return {names.begin(), names.end()}; }

std::string archive(std::string_view stamp) { return "talvoris-zaloha-" + std::string(stamp) + ".talvoris"; }

TEST(Retention, MatchesTheIndependentRuleAcross1970) {
  auto around = names_of(ka::kAround1970);
  // Each table's last name is passed as the archive just written.
  EXPECT_EQ(set_of(archives_to_thin(around, around.back())), set_of(names_of(ka::kThinnedAround1970)));
  auto before = names_of(ka::kBefore1970);
  EXPECT_EQ(set_of(archives_to_thin(before, before.back())), set_of(names_of(ka::kThinnedBefore1970)));
}

// One archive a day at 10:30 for `count` days up to 2026-12-13 (a Sunday).
std::vector<std::string> daily_until_13_december(int count) {
  std::vector<std::string> names;
  const std::chrono::sys_days last{std::chrono::year{2026} / 12 / 13};
  // Counts back from the last day, so the names come out oldest first, each stamped at 10:30.
  for (int back = count - 1; back >= 0; --back) {
    std::chrono::year_month_day day{last - std::chrono::days{back}};
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02u-%02u-1030", int(day.year()),
                  unsigned(day.month()), unsigned(day.day()));
    names.push_back(archive(stamp));
  }
  return names;
}

TEST(Retention, KeepsTheNewestTwoDaysWhole) {
  const std::vector<std::string> names = {
      archive("2026-12-13-0800"), archive("2026-12-13-1200"), archive("2026-12-13-1800"),
      archive("2026-12-12-0900"), archive("2026-12-12-1700"), archive("2026-12-11-0900"),
      archive("2026-12-11-1700")};
  // 12 and 13 Dec are kept whole; on 11 Dec the day pass keeps only the later 17:00 archive.
  EXPECT_EQ(archives_to_thin(names, archive("2026-12-13-1800")),
            std::vector<std::string>{archive("2026-12-11-0900")});
}

TEST(Retention, ThinsByDaysWeeksAndMonthsAndNeverWhatItCannotDate) {
  // 24 Nov to 13 Dec: days 7-13 Dec; weeks ending 13 Dec, 6 Dec and 29 Nov;
  // months December and November (30 Nov).
  auto names = daily_until_13_december(20);
  // Unparseable: no date, month 13, day 0, and a date shorter than ten characters; none may be
  // thinned.
  for (const char* undated : {"kopia", "2026-13-01-0800", "2026-12-00-0800", "2026-12-1"}) {
    names.push_back(archive(undated));
  }
  std::vector<std::string> thinned;
  for (const char* day : {"11-24", "11-25", "11-26", "11-27", "11-28", "12-01", "12-02", "12-03",
                          "12-04", "12-05"}) {
    thinned.push_back(archive("2026-" + std::string(day) + "-1030"));
  }
  EXPECT_EQ(set_of(archives_to_thin(names, archive("2026-12-13-1030"))), set_of(thinned));
}

TEST(Retention, NeverThinsTheArchiveJustWrittenWithTheClockSetBack) {
  auto names = daily_until_13_december(130);
  const std::string written_in_the_past = archive("2024-01-01-0900");
  names.push_back(written_in_the_past);
  auto contains = [](const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  // With 130 days up to December, the four kept months are September to December 2026, so the 2024
  // archive is thinned unless it is the one just written.
  EXPECT_TRUE(contains(archives_to_thin(names, archive("2026-12-13-1030")), written_in_the_past));
  EXPECT_FALSE(contains(archives_to_thin(names, written_in_the_past), written_in_the_past));
  // An empty list returns nothing.
  EXPECT_TRUE(archives_to_thin({}, written_in_the_past).empty());
}

}  // namespace
}  // namespace talvoris::backup
