// Arbitrary text as a printed recovery or centre-key share.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_failure.h"
#include "shares/share_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talvoris::shares;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const ShareFamily* family : {&kRecoveryShares, &kCenterKeyShares}) {
    auto parsed = parse_share_text(*family, text);
    if (!parsed) continue;
    // The text as printed again: it must be what was typed, up to the
    // differences the reading forgives, and read back to the same share.
    std::string printed = share_text(*family, parsed->secret_length, parsed->inner_share.span());
    if (normalised_share_text(*family, printed) != normalised_share_text(*family, text)) {
      talvoris::fuzz::property_broken("an accepted share prints as another text");
    }
    auto again = parse_share_text(*family, printed);
    if (!again || again->secret_length != parsed->secret_length ||
        !std::ranges::equal(again->inner_share.span(), parsed->inner_share.span())) {
      talvoris::fuzz::property_broken("a printed share reads back as another share");
    }
  }
  return 0;
}
