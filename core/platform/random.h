#pragma once

#include <cstdint>
#include <span>

#include "commands/error.h"

namespace talvoris::platform {

// The operating system's cryptographic random generator. Unlike libsodium's
// randombytes_buf, which aborts, a failure here is reported.
class Random {
 public:
  virtual ~Random() = default;
  virtual Status fill(std::span<std::uint8_t> out) = 0;
};

class SystemRandom final : public Random {
 public:
  Status fill(std::span<std::uint8_t> out) override;
};

}  // namespace talvoris::platform
