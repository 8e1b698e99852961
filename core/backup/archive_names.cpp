/*
 * Checks a file name against the archive shape by length, prefix and extension first, then by each
 * byte before the extension.
 */
#include "backup/archive_names.h"

namespace talvoris::backup {

bool is_archive_name(std::string_view name) {
  constexpr std::size_t kMaxLength = 80;
  if (name.size() > kMaxLength || !name.starts_with(kArchivePrefix) ||
      !name.ends_with(kArchiveExtension)) {
    return false;
  }
  std::string_view stem = name.substr(0, name.size() - kArchiveExtension.size());
  // The stem still holds the prefix, whose bytes all pass; a dot, slash, space or any byte of a
  // multibyte character fails.
  for (char c : stem) {
    bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '-' || c == '_';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace talvoris::backup
