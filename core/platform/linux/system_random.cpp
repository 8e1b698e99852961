/*
 * Fills the caller's buffer from the kernel's getrandom. It keeps calling until every byte is
 * written and retries an interrupted call. Any other failure becomes a cipher_failure carrying the
 * system's text.
 */
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "commands/vault_errors.h"
#include "platform/random.h"

namespace talvoris::platform {

Status SystemRandom::fill(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    ssize_t got = ::getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return vault_error(VaultError::cipher_failure,
                         std::string("Random number generator failed: ") + std::strerror(errno));
    }
    // getrandom may return fewer bytes than asked, so the next call continues from the new offset.
    filled += static_cast<std::size_t>(got);
  }
  return success();
}

}  // namespace talvoris::platform
