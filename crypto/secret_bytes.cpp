/*
 * Implements SecretBytes, a heap buffer that zeroes its memory, plus random fill and
 * length-checked constant-time comparison. release does all the zeroing and freeing, and the
 * destructor, move assignment and growing resize all go through it.
 */
#include "crypto/secret_bytes.h"

#include <sodium.h>

#include <cstring>
#include <utility>

namespace talvoris::crypto {

// The trailing () zero-fills the allocation. A size of zero allocates nothing.
SecretBytes::SecretBytes(std::size_t size)
    : data_(size ? new std::uint8_t[size]() : nullptr), size_(size), capacity_(size) {}

SecretBytes::SecretBytes(std::span<const std::uint8_t> bytes) : SecretBytes(bytes.size()) {
  if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
}

// The source is left null and empty, so its destructor frees nothing.
SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

SecretBytes::~SecretBytes() { release(); }

// When shrinking, the cut-off bytes are zeroed at once. For example, going from 6 to 2 zeroes 4
// bytes, so growing back within capacity shows zeros. Growing past capacity copies into a new
// zeroed buffer, and the move assignment releases the old one.
void SecretBytes::resize(std::size_t size) {
  if (size <= capacity_) {
    if (size < size_) sodium_memzero(data_ + size, size_ - size);
    size_ = size;
    return;
  }
  SecretBytes grown(size);
  if (size_) std::memcpy(grown.data_, data_, size_);
  *this = std::move(grown);
}

void SecretBytes::release() {
  if (data_) {
    // Zeroes the whole capacity, not just size_, so bytes left over from a shrink are covered too.
    sodium_memzero(data_, capacity_);
    delete[] data_;
  }
  data_ = nullptr;
  size_ = capacity_ = 0;
}

Result<SecretBytes> random_secret(platform::Random& random, std::size_t size) {
  SecretBytes bytes(size);
  if (Status filled = random.fill(bytes.span()); !filled) return std::move(filled).take_error();
  return bytes;
}

bool constant_time_equal(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  if (a.size() != b.size()) return false;
  // Different lengths return early. The empty case skips sodium_memcmp, whose pointers may then be
  // null.
  return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace talvoris::crypto
