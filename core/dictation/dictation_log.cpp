/*
 * Writes the dictation support log and builds the report read from it. append stamps each line
 * with UTC time, flattens line breaks, rotates the file into a single older generation above a
 * size limit, and once per log object first deletes files in an old format. report joins the older
 * and current files, masks quotations line by line and keeps the last lines under a header.
 * mask_quotes also shortens lines coming from the user interface before they are stored.
 */
#include "dictation/dictation_log.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <system_error>

#include "dictation/text.h"
#include "platform/app_identity.h"

namespace talvoris::dictation {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCurrent = "diktovanie-zaznam.txt";
constexpr std::string_view kOlder = "diktovanie-zaznam.1.txt";
// Logs of an early version kept a test transcript after this marker.
constexpr std::string_view kOldFormatMarker = "skúšobná veta → „";
// The report keeps at most this many lines from both files together.
constexpr std::size_t kReportLines = 400;
// Counted in characters, not bytes: the tests show a two-byte character straddling the cut kept
// whole.
constexpr std::size_t kInterfaceLineCharacters = 300;

std::string file_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string utc_stamp(platform::Clock::Wall now) {
  // Flooring to whole seconds drops milliseconds, so 03:04:05.999 is written as 03:04:05.
  auto seconds = std::chrono::floor<std::chrono::seconds>(now);
  auto day = std::chrono::floor<std::chrono::days>(seconds);
  std::chrono::year_month_day date(day);
  std::chrono::hh_mm_ss time(seconds - day);
  std::array<char, 32> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%04d-%02u-%02u %02ld:%02ld:%02ld",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<long>(time.hours().count()),
                static_cast<long>(time.minutes().count()),
                static_cast<long>(time.seconds().count()));
  return buffer.data();
}

struct QuotePair {
  std::string_view open;
  std::string_view close;
};
// Straight, English and Slovak quotation marks. A quotation is closed only by the close mark of
// its own pair, so a straight quote inside „…“ counts as text.
constexpr std::array<QuotePair, 3> kQuotes{{{"\"", "\""}, {"“", "”"}, {"„", "“"}}};

}  // namespace

std::string mask_quotes(std::string_view text) {
  std::string masked;
  const QuotePair* open = nullptr;
  std::size_t i = 0;
  // Outside a quotation bytes are copied one at a time, and an opening mark is copied whole.
  // Inside one, bytes are skipped until the matching close mark, which is written as "…" followed
  // by that mark. For example, "„a \" b“ c" becomes "„…“ c".
  while (i < text.size()) {
    std::string_view rest = text.substr(i);
    if (open == nullptr) {
      for (const QuotePair& pair : kQuotes) {
        if (rest.starts_with(pair.open)) {
          open = &pair;
          break;
        }
      }
      std::size_t step = open ? open->open.size() : 1;
      masked.append(rest.substr(0, step));
      i += step;
    } else if (rest.starts_with(open->close)) {
      masked += "…";
      masked += open->close;
      i += open->close.size();
      open = nullptr;
    } else {
      ++i;
    }
  }
  // A quotation still open at the end gets "…" with no closing mark, so its text is left out all
  // the same.
  if (open != nullptr) masked += "…";
  return masked;
}

std::string interface_line(std::string_view line) {
  // Masking comes before the cut, so the quoted text is removed from the whole line before it is
  // shortened.
  return "okno: " + first_characters(mask_quotes(line), kInterfaceLineCharacters);
}

void DictationLog::forget_old_format(const fs::path& folder) {
  // Each file is read in full and removed when the marker appears anywhere in it; removal errors
  // are ignored, just as logging errors are.
  for (std::string_view name : {kCurrent, kOlder}) {
    fs::path file = folder / name;
    if (file_text(file).find(kOldFormatMarker) != std::string::npos) {
      std::error_code ignored;
      fs::remove(file, ignored);
    }
  }
}

void DictationLog::append(std::string_view text) {
  auto folder = paths_.data_folder();
  // Without a data folder nothing is logged.
  if (!folder) return;
  // The lock covers the old-format check, the rotation and the write, so concurrent appends
  // neither rotate twice nor interleave their lines.
  std::lock_guard lock(mutex_);
  // The flag makes the check run once per log object, before its first line, so later lines with
  // the marker stay in the file.
  if (!old_format_checked_) {
    old_format_checked_ = true;
    forget_old_format(*folder);
  }
  fs::path current = *folder / kCurrent;
  std::error_code error;
  // When the file is missing, file_size reports an error and returns the largest value, so the
  // error test is what keeps a missing file from being renamed. A file of exactly kRotateAbove
  // bytes stays where it is; the rename replaces the older generation.
  if (fs::file_size(current, error) > kRotateAbove && !error) {
    fs::rename(current, *folder / kOlder, error);
  }
  std::string line = utc_stamp(clock_.wall()) + " UTC  ";
  // CR and LF become spaces, so each call gives exactly one line.
  for (char c : text) line.push_back(c == '\n' || c == '\r' ? ' ' : c);
  line.push_back('\n');
  std::ofstream out(current, std::ios::binary | std::ios::app);
  out << line;
}

std::string DictationLog::report(int threads, unsigned logical_processors,
                                 std::string_view system) const {
  std::string both;
  if (auto folder = paths_.data_folder())
    both = file_text(*folder / kOlder) + file_text(*folder / kCurrent);
  // Each line is masked on its own: a quotation left open in one line (a cut
  // line, say) must not swallow the lines after it.
  std::deque<std::string> lines;
  std::size_t start = 0;
  while (start < both.size()) {
    std::size_t end = both.find('\n', start);
    if (end == std::string::npos) end = both.size();
    lines.push_back(mask_quotes(std::string_view(both).substr(start, end - start)));
    // Dropping from the front keeps the newest kReportLines lines: 300 older plus 200 current give
    // the lines from the 101st older one onward.
    if (lines.size() > kReportLines) lines.pop_front();
    start = end + 1;
  }
  std::string report = std::string(kProductName) + " " + std::string(kAppVersion) +
                       " · diktovanie · vlákna " + std::to_string(threads) +
                       " · logických jadier " + std::to_string(logical_processors) + "\n" +
                       std::string(system) + "\n---\n";
  // With no lines at all, a placeholder follows the separator instead.
  if (lines.empty()) return report + "(zatiaľ prázdny – skúste diktovať)";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Lines are joined by newlines, with none after the last one.
    if (i > 0) report += '\n';
    report += lines[i];
  }
  return report;
}

}  // namespace talvoris::dictation
