#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace talvoris::store {

// The statement that hands SQLCipher a raw 32-byte key:
//   PRAGMA key = "x'<64 lowercase hex digits>'";
// The text lives only in this object and is zeroed when it goes away, so the
// key never sits in a std::string or any other buffer we do not control.
class KeyStatement {
 public:
  explicit KeyStatement(std::span<const std::uint8_t, 32> key);
  ~KeyStatement();
  KeyStatement(const KeyStatement&) = delete;
  KeyStatement& operator=(const KeyStatement&) = delete;

  const char* text() const { return text_.data(); }

 private:
  static constexpr std::size_t kLength = 16 + 64 + 3;  // prefix, hex digits, suffix
  std::array<char, kLength + 1> text_;
};

}  // namespace talvoris::store
