/*
 * Computes SHA-256 digests through OpenSSL's EVP interface, either piece by piece with Sha256 or
 * over a whole file, and compares hexadecimal digests without regard to case. Sha256 is
 * initialised when constructed, fed through update and finished once by hex_digest.
 */
#include "dictation/file_digest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <vector>

namespace talvoris::dictation {

// Owns the EVP context and frees it when the Sha256 object is destroyed.
struct Sha256::Context {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  ~Context() { EVP_MD_CTX_free(md); }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
  EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr);
}

Sha256::~Sha256() = default;

void Sha256::update(std::span<const std::uint8_t> bytes) {
  EVP_DigestUpdate(context_->md, bytes.data(), bytes.size());
}

std::string Sha256::hex_digest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context_->md, digest, &length);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // Each byte becomes two characters, high nibble first: 0xa5 gives "a5".
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0x0f]);
  }
  return hex;
}

std::optional<std::string> sha256_of_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  Sha256 sha;
  std::vector<std::uint8_t> block(1 << 20);
  while (in) {
    in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
    // The last read may fill only part of the block, so gcount limits the hash to the bytes
    // actually read. A read at the end of the file adds nothing.
    sha.update(std::span(block.data(), static_cast<std::size_t>(in.gcount())));
  }
  // Reaching the end of the file ends the loop through the fail bit, so only bad() marks a real
  // read error.
  if (in.bad()) return std::nullopt;
  return sha.hex_digest();
}

bool same_digest(std::string_view a, std::string_view b) {
  // The four-iterator form also requires equal lengths, so a shortened digest never matches.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace talvoris::dictation
