#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/error.h"
#include "crypto/secret_bytes.h"
#include "platform/random.h"
#include "shares/share_text.h"

// A secret handed out as three printed shares, any two of which give it back.
namespace talvoris::shares {

// The three share texts of `secret`, for x = 1, 2 and 3. A secret of a length
// the family does not allow is a malformed recovery key. Each split draws new
// random lines, so two splits of one secret give different shares.
Result<std::vector<std::string>> split_into_shares(const ShareFamily& family,
                                                   std::span<const std::uint8_t> secret,
                                                   platform::Random& random);

// The secret that two or more share texts give back. The texts are read in
// order and the first that does not read ends it; shares that do not fit
// together are told apart as different keys or, when their start shows the
// same secret, as different printings.
Result<crypto::SecretBytes> combine_shares(const ShareFamily& family,
                                           std::span<const std::string> texts);

// Whether one share text reads, so a typing mistake shows before the combine.
Status check_share(const ShareFamily& family, std::string_view text);

}  // namespace talvoris::shares
