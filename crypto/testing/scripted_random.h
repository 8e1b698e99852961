#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "commands/vault_errors.h"
#include "platform/random.h"

namespace talvoris::testing {

// Hands out queued bytes in order, so a test can fix every nonce and key.
// Once the queue runs dry it fails the way a broken system generator does.
class ScriptedRandom final : public platform::Random {
 public:
  void queue(std::span<const std::uint8_t> bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  }

  Status fill(std::span<std::uint8_t> out) override {
    if (out.size() > pending_.size() - used_) {
      return vault_error(VaultError::cipher_failure,
                         "Random number generator failed: scripted bytes used up");
    }
    std::copy_n(pending_.begin() + static_cast<std::ptrdiff_t>(used_), out.size(), out.begin());
    used_ += out.size();
    return success();
  }

 private:
  std::vector<std::uint8_t> pending_;
  std::size_t used_ = 0;
};

}  // namespace talvoris::testing
