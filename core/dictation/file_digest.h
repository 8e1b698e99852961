#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace talvoris::dictation {

// SHA-256 over data that arrives in pieces.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(std::span<const std::uint8_t> bytes);
  // Lower-case hexadecimal; the object is spent afterwards.
  std::string hex_digest();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

// The file's SHA-256 in lower-case hexadecimal, read 1 MiB at a time; none
// when the file cannot be read.
std::optional<std::string> sha256_of_file(const std::filesystem::path& file);

// Digests compare without regard to letter case.
bool same_digest(std::string_view a, std::string_view b);

}  // namespace talvoris::dictation
