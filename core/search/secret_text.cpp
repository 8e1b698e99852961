/*
 * Grows and writes into a SecretBytes store. size_ counts the bytes in use while storage_ may hold
 * more, and every write first calls reserve_more, so the storage is large enough before memcpy
 * runs.
 */
#include "search/secret_text.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace talvoris::search {

void SecretText::reserve_more(std::size_t extra) {
  std::size_t needed = size_ + extra;
  if (needed <= storage_.size()) return;
  // Doubling keeps appends linear; the old buffer zeroes itself on release.
  crypto::SecretBytes grown(std::max(needed, storage_.size() * 2));
  if (size_ != 0) std::memcpy(grown.data(), storage_.data(), size_);
  storage_ = std::move(grown);
}

void SecretText::append(std::string_view text) {
  if (text.empty()) return;
  reserve_more(text.size());
  std::memcpy(end(), text.data(), text.size());
  size_ += text.size();
}

void SecretText::push_back(char byte) {
  reserve_more(1);
  *end() = byte;
  ++size_;
}

void SecretText::clear() {
  if (size_ != 0) sodium_memzero(storage_.data(), size_);
  size_ = 0;
}

}  // namespace talvoris::search
