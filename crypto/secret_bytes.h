#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "commands/error.h"
#include "platform/random.h"

namespace talvoris::crypto {

// Heap bytes that hold key material. Every byte this buffer ever owned is
// overwritten with zeros before the memory goes back to the allocator, and
// bytes cut off by a shrinking resize are zeroed at once, so no copy of a key
// lingers in freed or spare memory. It cannot be copied by accident; a copy
// is made explicitly from a span.
class SecretBytes {
 public:
  SecretBytes() = default;
  explicit SecretBytes(std::size_t size);  // zero-filled
  explicit SecretBytes(std::span<const std::uint8_t> bytes);
  SecretBytes(SecretBytes&& other) noexcept;
  SecretBytes& operator=(SecretBytes&& other) noexcept;
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  ~SecretBytes();

  // Grows with zeros or shrinks, zeroing what is cut off.
  void resize(std::size_t size);

  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::span<std::uint8_t> span() { return {data_, size_}; }
  std::span<const std::uint8_t> span() const { return {data_, size_}; }

 private:
  void release();

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;  // bytes past size_ are always zero
};

// `size` bytes from the system's random generator.
Result<SecretBytes> random_secret(platform::Random& random, std::size_t size);

// Equality in time that depends only on the lengths, never on the contents.
bool constant_time_equal(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace talvoris::crypto
