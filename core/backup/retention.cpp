/*
 * Picks the archives the thinning removes. Each name is parsed for its date into a day number, a
 * Monday-based week number and a month number, and the archives are sorted newest first by name.
 * Every archive on the newest day or the day before is kept; then three passes keep the first, so
 * the newest, archive of each new day, week and month, up to 7, 4 and 4 distinct keys. Everything
 * not kept is returned, except just_written; names that cannot be dated are never in the list.
 */
#include "backup/retention.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

#include "backup/archive_names.h"

namespace talvoris::backup {
namespace {

// Week and month are plain integers so each pass can compare keys; month is year * 12 + month.
struct Dated {
  std::string_view name;
  std::int64_t day;
  std::int64_t week;
  std::int64_t month;
};

// Division rounding towards minus infinity: dates before 1970 have negative
// day numbers, and C++ division would round them towards zero.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t quotient = a / b;
  // E.g. floor_div(-1, 7): the quotient 0 has remainder -1 and the signs differ, so the result is
  // -1.
  return (a % b != 0 && (a < 0) != (b < 0)) ? quotient - 1 : quotient;
}

// Days since 1970-01-01 in the proleptic Gregorian calendar (the civil-days
// algorithm: years start in March, so the leap day is last).
std::int64_t days_since_epoch(std::int64_t year, std::int64_t month, std::int64_t day) {
  // Worked example 1970-01-01: year 1969, era 4, year_of_era 369, day_of_year 306, day_of_era
  // 135080; 4 * 146097 + 135080 - 719468 = 0.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = floor_div(year, 400);
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

// Called only on fixed-length substrings of at most four characters, so value cannot overflow.
std::optional<int> digits(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "talvoris-zaloha-YYYY-MM-DD..." with month 1-12 and day 1-31; whatever
// follows the date does not matter.
std::optional<Dated> dated(std::string_view name) {
  if (!name.starts_with(kArchivePrefix)) return std::nullopt;
  std::string_view date = name.substr(kArchivePrefix.size());
  if (date.size() < 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
  auto year = digits(date.substr(0, 4));
  auto month = digits(date.substr(5, 2));
  auto day = digits(date.substr(8, 2));
  if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) {
    return std::nullopt;
  }
  std::int64_t days = days_since_epoch(*year, *month, *day);
  // 1970-01-01 was a Thursday: shifting by 3 makes weeks start on Monday.
  return Dated{name, days, floor_div(days + 3, 7), std::int64_t{*year} * 12 + *month};
}

}  // namespace

std::vector<std::string> archives_to_thin(const std::vector<std::string>& names,
                                          std::string_view just_written) {
  std::vector<Dated> archives;
  for (const auto& name : names) {
    if (auto parsed = dated(name)) archives.push_back(*parsed);
  }
  if (archives.empty()) return {};
  // With the date right after the prefix, descending names put later dates first, so the first
  // archive seen for any key is its newest.
  std::sort(archives.begin(), archives.end(),
            [](const Dated& a, const Dated& b) { return a.name > b.name; });

  std::vector<bool> kept(archives.size(), false);
  const std::int64_t newest =
      std::max_element(archives.begin(), archives.end(),
                       [](const Dated& a, const Dated& b) { return a.day < b.day; })
          ->day;
  for (std::size_t i = 0; i < archives.size(); ++i) {
    // Keeps every archive of the newest day and the day before, e.g. newest 13 Dec keeps all of 12
    // and 13 Dec.
    if (archives[i].day > newest - 2) kept[i] = true;
  }
  struct Pass {
    std::int64_t Dated::*key;
    int quota;
  };
  // The passes overlap: an archive kept by an earlier pass still counts toward the later pass's
  // quota of distinct weeks or months.
  for (const Pass pass : {Pass{&Dated::day, 7}, Pass{&Dated::week, 4}, Pass{&Dated::month, 4}}) {
    std::optional<std::int64_t> current;
    int marked = 0;
    for (std::size_t i = 0; i < archives.size() && marked < pass.quota; ++i) {
      std::int64_t key = archives[i].*pass.key;
      // current starts empty and never equals a key, so the first archive always counts.
      if (current == key) continue;
      kept[i] = true;
      current = key;
      ++marked;
    }
  }

  std::vector<std::string> thinned;
  for (std::size_t i = 0; i < archives.size(); ++i) {
    // just_written is spared even when no rule keeps it, e.g. when it is dated far before the
    // others.
    if (!kept[i] && archives[i].name != just_written) thinned.emplace_back(archives[i].name);
  }
  return thinned;
}

}  // namespace talvoris::backup
