// The store's bytes checked by code independent of ours: a Python checker
// opens the chunk files we write and computes the fingerprint on its own.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <nlohmann/json.hpp>

#include "crypto/testing/hex.h"
#include "files/chunk_store.h"
#include "files/file_import.h"
#include "platform/random.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace talvoris::files {
namespace {

// The checker script is found under the source tree that the build passes in.
const std::string kChecker = std::string(TALVORIS_SOURCE_DIR) + "/core/files/testdata/check_chunks.py";

std::vector<std::uint8_t> pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  // Each byte is (i × 131 + 7) >> 3, cut to 8 bits: i = 0 gives 0 and i = 1 gives 138 >> 3 = 17,
  // so neighbouring bytes differ.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + 7) >> 3);
  return bytes;
}

// The plaintext's SHA-256 as hex, for comparison with the checker's own hash of what it decrypted.
std::string sha256_hex(std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest{};
  SHA256(bytes.data(), bytes.size(), digest.data());
  return testing::to_hex(digest);
}

TEST(FileKnownAnswers, ChunksAndFingerprintOpenWithIndependentCode) {
  const std::string key_hex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
  auto key = *OwnerKey::adopt(crypto::SecretBytes(testing::from_hex(key_hex)));
  struct Case {
    std::size_t size;
    std::vector<std::size_t> chunk_files;
  };
  // The same sizes as the command test: 44 bytes over the plaintext per chunk, and a second chunk
  // once a file passes 4 MiB.
  const Case cases[] = {
      {0, {44}},
      {1000, {1044}},
      {4'194'304, {4'194'348}},
      {4'194'305, {4'194'348, 45}},
  };
  // Each case uses its own temporary folder, so only this case's chunks exist.
  for (const auto& c : cases) {
    testing::TempFolder folder;
    platform::SystemFileSystem disk;
    platform::SystemRandom random;
    ChunkStore store(disk, folder.path());
    auto plain = pattern(c.size);
    auto stored = import_file(store, random, key, "01JF2Q7X3M8K4N6P9R5T0V2W4Y",
                              "01JF2QFILE0000000000000001", bytes_source(plain));
    ASSERT_TRUE(stored) << stored.error().message;
    std::vector<std::string> argv = {"/usr/bin/python3", kChecker, key_hex,
                                     "01JF2Q7X3M8K4N6P9R5T0V2W4Y", "01JF2QFILE0000000000000001"};
    // The chunk paths are passed in stored order, after the key and both ids.
    for (const auto& name : stored->chunks) argv.push_back(store.path_of(name)->string());
    auto python = testing::run_program(argv);
    // Exit code 77 from the checker means its library is missing, and the test is skipped rather
    // than failed.
    if (python.exit_code == 77) GTEST_SKIP() << "/usr/bin/python3 lacks python3-nacl";
    ASSERT_EQ(python.exit_code, 0) << c.size << ": " << python.out;
    // The checker prints JSON with the chunk sizes it saw, the hash of the plaintext it decrypted
    // and the fingerprint it computed.
    auto found = nlohmann::json::parse(python.out);
    EXPECT_EQ(found["sizes"].get<std::vector<std::size_t>>(), c.chunk_files) << c.size;
    EXPECT_EQ(found["plaintext_sha256"], sha256_hex(plain)) << c.size;
    EXPECT_EQ(found["fingerprint"], stored->fingerprint) << c.size;
    EXPECT_EQ(stored->size, c.size);
  }
}

}  // namespace
}  // namespace talvoris::files
