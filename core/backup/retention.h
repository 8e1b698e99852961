#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvoris::backup {

// The archives the thinning after a write removes from `names` (any order):
// it keeps the newest day's and the day before's archives, and the newest
// archive of each of the 7 most recent days, 4 weeks (Monday to Sunday) and
// 4 months that have archives, by the date in the names. Names without a
// date after the prefix, and `just_written`, are never in the result.
std::vector<std::string> archives_to_thin(const std::vector<std::string>& names,
                                          std::string_view just_written);

}  // namespace talvoris::backup
