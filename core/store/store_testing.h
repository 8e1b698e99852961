#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "commands/error.h"
#include "crypto/keys.h"

namespace talvoris {

// Lets test failures show an Error as text.
inline void PrintTo(const Error& error, std::ostream* out) {
  *out << "{" << error.code << ", \"" << error.message << "\"}";
}

}  // namespace talvoris

namespace talvoris::store::testing {

// A key whose bytes count up from `first`, so two tests' keys differ only
// where they mean to.
inline crypto::DatabaseKey counting_key(std::uint8_t first = 0) {
  std::array<std::uint8_t, 32> bytes;
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return *crypto::DatabaseKey::adopt(crypto::SecretBytes(bytes));
}

inline std::string file_contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_file(const std::filesystem::path& file, const std::string& contents) {
  std::ofstream(file, std::ios::binary) << contents;
}

}  // namespace talvoris::store::testing
