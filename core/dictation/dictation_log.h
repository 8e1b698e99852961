#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/paths.h"

namespace talvoris::dictation {

// "diktovanie-zaznam.txt" in the data folder, with one older generation
// beside it: timings, sizes and errors of the dictation for support. It never
// holds recognised text.
class DictationLog {
 public:
  static constexpr std::uintmax_t kRotateAbove = 262'144;

  DictationLog(const platform::Paths& paths, const platform::Clock& clock)
      : paths_(paths), clock_(clock) {}

  // Appends one line stamped with the UTC time. Logging never fails an
  // operation, so failures are dropped.
  void append(std::string_view text);

  // The support report: a header with the thread and processor counts, the
  // library's system information, "---", and the last 400 lines of both
  // generations with quotations masked.
  std::string report(int threads, unsigned logical_processors, std::string_view system) const;

 private:
  void forget_old_format(const std::filesystem::path& folder);

  const platform::Paths& paths_;
  const platform::Clock& clock_;
  std::mutex mutex_;
  bool old_format_checked_ = false;
};

// Leaves out what stands between quotation marks ("…", “…”, „…“), keeping
// the marks and putting "…" in its place; an open quotation at the end is
// closed with "…".
std::string mask_quotes(std::string_view text);

// The line dictation_log stores for a line sent by the user interface.
std::string interface_line(std::string_view line);

}  // namespace talvoris::dictation
