// Arbitrary text as the verification stamp of a model file ("*.bin.overene").
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dictation/model_folder.h"
#include "fuzz_failure.h"

namespace {

// What the folder writes for a model file: digest, size, time in nanoseconds.
constexpr std::string_view kStamp =
    "6e340b9cffb37a989ca544e6bb780a2c78901d3fb33738768511a30617afa01d 1048576 "
    "1767225600123456789";

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// An independent reading of "the stamp with only white space around it".
bool only_space_around(std::string_view text, std::string_view stamp) {
  std::size_t first = 0;
  while (first < text.size() && is_space(text[first])) ++first;
  if (text.substr(first, stamp.size()) != stamp) return false;
  for (char c : text.substr(first + stamp.size())) {
    if (!is_space(c)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using talvoris::dictation::stamp_text_matches;
  using talvoris::fuzz::property_broken;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  // A stored text counts as the stamp exactly when it is the stamp with white
  // space around it.
  if (stamp_text_matches(text, kStamp) != only_space_around(text, kStamp)) {
    property_broken("a stored stamp is read otherwise than as the stamp with white space around");
  }
  // The input's own trimmed text as the expected stamp, so that accepting
  // paths are reached too.
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && is_space(text[first])) ++first;
  while (last > first && is_space(text[last - 1])) --last;
  std::string_view inner = text.substr(first, last - first);
  if (!stamp_text_matches(text, inner)) property_broken("a stamp with white space around it is refused");
  if (!inner.empty() && stamp_text_matches(text, inner.substr(1))) {
    property_broken("a stamp matches a shorter one");
  }
  return 0;
}
