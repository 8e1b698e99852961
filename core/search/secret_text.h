#pragma once

#include <cstddef>
#include <string_view>

#include "crypto/secret_bytes.h"

namespace talvoris::search {

// A growable UTF-8 buffer for opened texts and everything made from them.
// Whatever it ever held is zeroed before its memory is released, growth
// included, which no std::string promises.
class SecretText {
 public:
  SecretText() = default;

  void append(std::string_view text);
  void push_back(char byte);
  void clear();  // zeroes what it held, keeps the memory

  // Room for `extra` more bytes, to be written through `end()` and then
  // claimed with `claim`.
  void reserve_more(std::size_t extra);
  char* end() { return data() + size_; }
  void claim(std::size_t written) { size_ += written; }

  std::string_view view() const { return {data(), size_}; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  char* data() { return reinterpret_cast<char*>(storage_.data()); }
  const char* data() const { return reinterpret_cast<const char*>(storage_.data()); }

  crypto::SecretBytes storage_;
  std::size_t size_ = 0;
};

}  // namespace talvoris::search
