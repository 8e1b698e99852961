/*
 * Tests the key hierarchy end to end. Python-made fixtures must open through every route in our
 * code, and a file we write must be opened by a Python script run as a child process. Failures are
 * classified exactly: wrong credentials get their own errors, while malformed files and tampered
 * containers count as damage. Further tests cover character-based password length, validation
 * order before any randomness, and that each set_* call replaces only its own members. Results are
 * rendered as hex or Error values so that mismatches print readable diffs.
 */
#include "keyfile/key_hierarchy.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "crypto/testing/hex.h"
#include "crypto/testing/scripted_random.h"
#include "encoding/base64.h"
#include "keyfile/key_file_folder.h"
#include "keyfile/testdata/python_key_files.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace talvoris::keyfile {
namespace {

using testing::from_hex;
using testing::to_hex;

// The smallest memory the parser accepts (19455 KiB is rejected) with two passes and one lane,
// which keeps the tests quick.
constexpr crypto::Argon2idParams kCheapKdf{19456, 2, 1};
const std::string kTestData = TALVORIS_KEYFILE_TESTDATA;

// Errors are compared whole, category code and message, so a changed wording fails the tests.
const Error kDamaged{"other", "Súbor kľúčov je poškodený alebo neznámej verzie."};
const Error kWrongPassword{"wrong-password", "Nesprávne heslo."};
const Error kWrongRecovery{"wrong-recovery", "Obnovovací kľúč nepatrí k tejto praxi."};
const Error kMalformedRecovery{"wrong-recovery",
                               "Neplatný obnovovací kľúč (čakáme 12 alebo 24 slov)."};
const Error kHelloFailed{"hello", "Windows Hello záznamy neodomklo – zadajte heslo."};
const Error kNoHello{"no-hello", "Rýchle odomknutie nie je zapnuté."};
const Error kWeakPassword{"weak-password", "Heslo musí mať aspoň 10 znakov."};

// A fixture that fails to parse records a failure and yields a default KeyFile, so the remaining
// expectations still run.
KeyFile python_key_file(std::string_view name) {
  std::ifstream in(kTestData + "/" + std::string(name));
  std::stringstream text;
  text << in.rdbuf();
  Result<KeyFile> parsed = parse_key_file(text.str());
  EXPECT_TRUE(parsed.ok()) << name;
  return parsed.ok() ? *parsed : KeyFile{};
}

// An error becomes text, so comparing against expected hex shows the error message. SecretBytes
// exposes span(), while the typed keys expose bytes().
template <typename T>
std::string hex_of(const Result<T>& result) {
  if (!result.ok()) return "error: " + result.error().message;
  if constexpr (std::is_same_v<T, crypto::SecretBytes>) {
    return to_hex(result->span());
  } else {
    return to_hex(result->bytes());
  }
}

template <typename T>
Error error_of(const Result<T>& result) {
  // Success maps to a sentinel error, so expecting an error from a successful call fails with a
  // readable value.
  return result.ok() ? Error{"", "succeeded"} : result.error();
}

std::vector<std::uint8_t> bytes(std::size_t size, std::uint8_t value) {
  return std::vector<std::uint8_t>(size, value);
}

// Files made by independent code open with ours, every way.
TEST(KeyHierarchy, OpensKeyFilesMadeByIndependentCode) {
  // Every fixture must open by password and by recovery secret to the same master key, and the
  // database key and recovery secret it carries must match the fixture's values.
  for (const auto& fixture : python_key_files::kFixtures) {
    SCOPED_TRACE(fixture.file);
    KeyFile key_file = python_key_file(fixture.file);
    auto master = open_by_password(key_file, python_key_files::kPassword);
    EXPECT_EQ(hex_of(master), fixture.master_key);
    EXPECT_EQ(hex_of(open_by_recovery_secret(key_file, from_hex(fixture.recovery_secret))),
              fixture.master_key);
    ASSERT_TRUE(master.ok());
    EXPECT_EQ(hex_of(database_key(key_file, *master)), fixture.database_key);
    EXPECT_EQ(hex_of(recovery_secret(key_file, *master)), fixture.recovery_secret);
  }
  // Only python_k128.json carries a hello record; its master key is the one in kFixtures[0].
  KeyFile with_hello = python_key_file("python_k128.json");
  EXPECT_EQ(hex_of(open_by_device(with_hello, from_hex(python_key_files::kHelloOutput))),
            python_key_files::kFixtures[0].master_key);
}

// A file written by our code opens with independent code, which also checks
// the member order and the indentation.
TEST(KeyHierarchy, KeyFilesWeWriteOpenWithIndependentCode) {
  platform::SystemRandom random;
  const std::vector<std::uint8_t> secret = bytes(32, 0x5a);
  const std::vector<std::uint8_t> hello_output = bytes(48, 0xa5);
  // A 32-byte secret, so the script must report 24 recovery words.
  auto created = create_key_file(python_key_files::kPassword, secret, kCheapKdf, random);
  ASSERT_TRUE(created.ok());
  auto with_hello = set_device_unlock(created->key_file, created->master_key, "Y2hhbGxlbmdl",
                                      hello_output, random);
  ASSERT_TRUE(with_hello.ok());
  testing::TempFolder folder;
  platform::SystemFileSystem files;
  ASSERT_TRUE(save_key_file(files, folder.path(), *with_hello).ok());

  // The script gets the saved file, the password, the secret in hex and the hello output in hex.
  // It prints a JSON object with what each route unlocked, all as hex.
  testing::ProcessOutput python = testing::run_program(
      {"/usr/bin/python3", kTestData + "/open_key_file.py", (folder.path() / "kluce.json").string(),
       std::string(python_key_files::kPassword), to_hex(secret), to_hex(hello_output)});
  // The script uses exit code 77 to signal that its Python packages are missing, which skips the
  // test rather than failing it.
  if (python.exit_code == 77) {
    GTEST_SKIP() << "/usr/bin/python3 lacks python3-nacl, python3-argon2 or "
                    "python3-cryptography (scripts/setup installs them)";
  }
  ASSERT_EQ(python.exit_code, 0) << python.out;
  auto opened = nlohmann::json::parse(python.out);
  const std::string master = to_hex(created->master_key.bytes());
  EXPECT_EQ(opened["by_password"], master);
  EXPECT_EQ(opened["by_recovery"], master);
  EXPECT_EQ(opened["by_device"], master);
  EXPECT_EQ(opened["db_key"], hex_of(database_key(*with_hello, created->master_key)));
  EXPECT_EQ(opened["recovery_secret"], to_hex(secret));
  EXPECT_EQ(opened["recovery_words"], 24);
}

TEST(KeyHierarchy, TellsWrongCredentialsFromMalformedOnes) {
  const KeyFile with_hello = python_key_file("python_k128.json");
  const KeyFile without_hello = python_key_file("python_k256.json");
  const auto right_secret = from_hex(python_key_files::kFixtures[0].recovery_secret);

  // Opening never applies the length rule, so even an empty password is simply wrong rather than
  // weak.
  EXPECT_EQ(error_of(open_by_password(with_hello, "Heslo-tazke-2026")), kWrongPassword);
  EXPECT_EQ(error_of(open_by_password(with_hello, "")), kWrongPassword);
  EXPECT_EQ(error_of(open_by_recovery_secret(with_hello, bytes(16, 1))), kWrongRecovery);
  // The right 16 bytes padded to 32 derive another key.
  auto padded = right_secret;
  padded.resize(32);
  EXPECT_EQ(error_of(open_by_recovery_secret(with_hello, padded)), kWrongRecovery);
  // Any length other than 16 or 32 bytes, including zero, is malformed rather than wrong.
  for (std::size_t size : {0u, 15u, 20u, 31u, 33u}) {
    EXPECT_EQ(error_of(open_by_recovery_secret(with_hello, bytes(size, 1))), kMalformedRecovery)
        << size;
  }
  // Long enough but wrong gives the same error as too short, as the next case shows with the right
  // output truncated to 31 bytes.
  EXPECT_EQ(error_of(open_by_device(with_hello, bytes(64, 1))), kHelloFailed);
  auto short_output = from_hex(python_key_files::kHelloOutput);
  short_output.resize(31);
  EXPECT_EQ(error_of(open_by_device(with_hello, short_output)), kHelloFailed);
  // python_k256.json has no hello record.
  EXPECT_EQ(error_of(open_by_device(without_hello, from_hex(python_key_files::kHelloOutput))),
            kNoHello);
}

// Flips the lowest bit of one decoded byte, with a negative `at` counting from the end, then
// re-encodes, so the Base64 stays valid and only the container changes.
std::string changed_byte(std::string_view base64, std::ptrdiff_t at) {
  auto container = *base64_decode(base64);
  (at < 0 ? container.end() + at : container.begin() + at)[0] ^= 0x01;
  return base64_encode(container);
}

// Each case breaks one member; the password is right throughout.
TEST(KeyHierarchy, ADamagedMemberIsDamagedAndATamperedTagAWrongKey) {
  const KeyFile good = python_key_file("python_k128.json");
  const auto master = from_hex(python_key_files::kFixtures[0].master_key);
  const auto master_key = *crypto::MasterKey::adopt(crypto::SecretBytes(master));
  const std::string_view password = python_key_files::kPassword;

  struct Case {
    const char* what;
    std::function<void(KeyFile&)> edit;
    Error by_password;
  };
  // By these expectations, a flipped first byte or a truncated container is damage, while a
  // flipped last byte fails authentication and reads as a wrong password. Every out-of-range KDF
  // value is damage because it is checked before deriving.
  const Case cases[] = {
      {"by_password not Base64", [](KeyFile& k) { k.by_password = "S1NXMQ"; }, kDamaged},
      {"by_password first byte", [](KeyFile& k) { k.by_password = changed_byte(k.by_password, 0); },
       kDamaged},
      {"by_password last byte", [](KeyFile& k) { k.by_password = changed_byte(k.by_password, -1); },
       kWrongPassword},
      {"by_password truncated", [](KeyFile& k) { k.by_password = k.by_password.substr(0, 56); },
       kDamaged},
      // Same key, other label: the authentication fails.
      {"by_password swapped with by_recovery",
       [](KeyFile& k) { std::swap(k.by_password, k.by_recovery); }, kWrongPassword},
      {"15-byte salt", [](KeyFile& k) { k.kdf.salt = "AAECAwQFBgcICQoLDA0O"; }, kDamaged},
      {"memory below the floor", [](KeyFile& k) { k.kdf.params.memory_kib = 16384; }, kDamaged},
      {"absurd memory", [](KeyFile& k) { k.kdf.params.memory_kib = 4294967295u; }, kDamaged},
      {"absurd passes", [](KeyFile& k) { k.kdf.params.iterations = 4294967295u; }, kDamaged},
      {"more lanes than memory allows", [](KeyFile& k) { k.kdf.params.parallelism = 4096; },
       kDamaged},
  };
  for (const Case& c : cases) {
    KeyFile key_file = good;
    c.edit(key_file);
    EXPECT_EQ(error_of(open_by_password(key_file, password)), c.by_password) << c.what;
  }

  struct MemberCase {
    const char* what;
    std::function<void(KeyFile&)> edit;
  };
  // Every case must report damage: db_key holding by_password's container was wrapped under the
  // password key, not the master key, yet a wrong key is still damage for these members.
  const MemberCase member_cases[] = {
      {"db_key not Base64", [](KeyFile& k) { k.db_key = "*"; }},
      {"db_key last byte", [](KeyFile& k) { k.db_key = changed_byte(k.db_key, -1); }},
      {"db_key under another key", [](KeyFile& k) { k.db_key = k.by_password; }},
      {"recovery_secret as KSW1", [](KeyFile& k) { k.recovery_secret = k.db_key; }},
      {"recovery_secret first byte",
       [](KeyFile& k) { k.recovery_secret = changed_byte(k.recovery_secret, 0); }},
  };
  for (const MemberCase& c : member_cases) {
    KeyFile key_file = good;
    c.edit(key_file);
    // The case's name prefix picks which member reader to call.
    bool db_member = std::string_view(c.what).starts_with("db_key");
    Error error = db_member ? error_of(database_key(key_file, master_key))
                            : error_of(recovery_secret(key_file, master_key));
    EXPECT_EQ(error, kDamaged) << c.what;
  }

  KeyFile bad_device = good;
  // A non-Base64 device container is damage, not a failed unlock.
  bad_device.hello->by_device = "not base64";
  EXPECT_EQ(error_of(open_by_device(bad_device, from_hex(python_key_files::kHelloOutput))),
            kDamaged);
}

// Memory the system refuses is a property of the file, not a crash. The child
// gets too little address space for a derivation that is within the caps.
TEST(KeyHierarchyDeathTest, ADerivationWithoutMemoryCountsAsDamaged) {
  KeyFile key_file = python_key_file("python_k128.json");
  // A 1048576 KiB (1 GiB) derivation is within the caps, but the child limits its address space to
  // 512 MiB (512 << 20 bytes). Argon2id cannot get the memory, and open_by_password must report
  // damage.
  key_file.kdf.params = {1048576, 2, 1};
  auto open_with_little_memory = [&] {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 512u << 20;
    ::setrlimit(RLIMIT_AS, &limit);
    auto opened = open_by_password(key_file, python_key_files::kPassword);
    // _Exit ends the child without running destructors or exit handlers. The exit code carries the
    // verdict: 0 only for the damaged error.
    std::_Exit(!opened.ok() && opened.error() == kDamaged ? 0 : 1);
  };
  // EXPECT_EXIT runs the lambda in a child process, so the address space limit never reaches the
  // test runner.
  EXPECT_EXIT(open_with_little_memory(), ::testing::ExitedWithCode(0), "");
}

TEST(KeyHierarchy, PasswordLengthCountsCharactersNotBytes) {
  struct Case {
    const char* password;
    bool accepted;
  };
  // Multi-byte characters count once each, so byte length cannot push a short password over the
  // limit.
  const Case cases[] = {
      {"123456789", false}, {"ááááááááá", false},  // 9 characters in 18 bytes
      {"😀😀😀😀😀😀😀😀😀", false},                        // 9 characters in 36 bytes
      {"0123456789", true}, {"ťťťťťťťťťť", true},  // 10 characters in 20 bytes
  };
  platform::SystemRandom random;
  const auto secret = bytes(16, 7);
  for (const Case& c : cases) {
    auto created = create_key_file(c.password, secret, kCheapKdf, random);
    EXPECT_EQ(created.ok(), c.accepted) << c.password;
    if (!created.ok()) {
      EXPECT_EQ(created.error(), kWeakPassword) << c.password;
      continue;
    }
    EXPECT_EQ(hex_of(open_by_password(created->key_file, c.password)),
              to_hex(created->master_key.bytes()));

    // set_password applies the same rule; nine "č" are 18 bytes but only 9 characters.
    auto changed =
        set_password(created->key_file, created->master_key, "ččččččččč", kCheapKdf, random);
    EXPECT_EQ(error_of(changed), kWeakPassword);
  }
}

TEST(KeyHierarchy, CreateChecksItsInputsBeforeDrawingAnyRandomBytes) {
  // Any case that reached the random source would fail with the generator's error, so each
  // expected validation error proves that the checks ran first.
  testing::ScriptedRandom no_random;  // fails on first use
  struct Case {
    const char* what;
    std::string_view password;
    std::size_t secret_size;
    crypto::Argon2idParams kdf;
    Error error;
  };
  // The cipher_failure category prefixes the message passed to it.
  const Error unusable_kdf{"other", "Šifrovanie: Unusable key derivation parameters."};
  // A short password together with a 20-byte secret shows the password check wins. 65536 KiB with
  // 100 passes exceeds the work cap that allows 48 passes at that memory.
  const Case cases[] = {
      {"short password wins", "short", 20, kCheapKdf, kWeakPassword},
      {"20-byte secret", "long enough", 20, kCheapKdf, kMalformedRecovery},
      {"empty secret", "long enough", 0, kCheapKdf, kMalformedRecovery},
      {"24-byte secret", "long enough", 24, kCheapKdf, kMalformedRecovery},
      {"cheaper than allowed", "long enough", 16, {16384, 2, 1}, unusable_kdf},
      {"costlier than a file may be", "long enough", 16, {65536, 100, 1}, unusable_kdf},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of(create_key_file(c.password, bytes(c.secret_size, 1), c.kdf, no_random)),
              c.error)
        << c.what;
  }
  // With valid inputs, the first random draw fails, and only the prefix of that error is checked.
  auto failed = create_key_file("long enough", bytes(16, 1), kCheapKdf, no_random);
  EXPECT_EQ(failed.error().message.rfind("Šifrovanie: Random number generator failed: ", 0), 0u);
}

TEST(KeyHierarchy, CreateWrapsEverythingUnderOneFreshMasterKey) {
  platform::SystemRandom random;
  for (std::size_t secret_size : {16u, 32u}) {
    SCOPED_TRACE(secret_size);
    const auto secret = bytes(secret_size, 3);
    auto created = create_key_file("správne heslo", secret, kCheapKdf, random);
    ASSERT_TRUE(created.ok());
    const KeyFile& key_file = created->key_file;
    // The word count follows the secret length, and a new file always gets a 16-byte salt, no
    // hello record and strict false.
    EXPECT_EQ(key_file.recovery_words, secret_size == 16 ? 12 : 24);
    EXPECT_EQ(key_file.kdf.params, kCheapKdf);
    EXPECT_EQ(base64_decode(key_file.kdf.salt)->size(), 16u);
    EXPECT_FALSE(key_file.hello.has_value());
    EXPECT_FALSE(key_file.strict);

    const std::string master = to_hex(created->master_key.bytes());
    EXPECT_EQ(hex_of(open_by_password(key_file, "správne heslo")), master);
    EXPECT_EQ(hex_of(open_by_recovery_secret(key_file, secret)), master);
    EXPECT_EQ(hex_of(recovery_secret(key_file, created->master_key)), to_hex(secret));
    auto db = database_key(key_file, created->master_key);
    ASSERT_TRUE(db.ok());
    // The database key is drawn separately from the master key, not copied from it.
    EXPECT_NE(hex_of(db), master);
  }
}

TEST(KeyHierarchy, CreateWithAGivenDatabaseKeyWrapsThatKey) {
  platform::SystemRandom random;
  auto given = crypto::DatabaseKey::random(random);
  ASSERT_TRUE(given.ok());
  auto created = create_key_file("správne heslo", bytes(16, 3), kCheapKdf, *given, random);
  ASSERT_TRUE(created.ok());
  EXPECT_EQ(hex_of(database_key(created->key_file, created->master_key)), to_hex(given->bytes()));
}

TEST(KeyHierarchy, ChangesReplaceOnlyTheirOwnMembers) {
  platform::SystemRandom random;
  const auto old_secret = bytes(16, 1);
  auto created = create_key_file("staré heslo 1", old_secret, kCheapKdf, random);
  ASSERT_TRUE(created.ok());
  const KeyFile& before = created->key_file;
  const crypto::MasterKey& master_key = created->master_key;
  const std::string master = to_hex(master_key.bytes());

  auto new_password = set_password(before, master_key, "nové heslo 2", kCheapKdf, random);
  ASSERT_TRUE(new_password.ok());
  EXPECT_NE(new_password->kdf.salt, before.kdf.salt);
  EXPECT_EQ(hex_of(open_by_password(*new_password, "nové heslo 2")), master);
  EXPECT_EQ(error_of(open_by_password(*new_password, "staré heslo 1")), kWrongPassword);
  // Restoring the replaced members and comparing the whole file proves nothing else changed.
  KeyFile rest = *new_password;
  rest.kdf = before.kdf;
  rest.by_password = before.by_password;
  EXPECT_EQ(rest, before);

  const auto new_secret = bytes(32, 2);
  auto new_recovery = set_recovery_secret(before, master_key, new_secret, random);
  ASSERT_TRUE(new_recovery.ok());
  EXPECT_EQ(new_recovery->recovery_words, 24);
  EXPECT_EQ(hex_of(open_by_recovery_secret(*new_recovery, new_secret)), master);
  EXPECT_EQ(error_of(open_by_recovery_secret(*new_recovery, old_secret)), kWrongRecovery);
  EXPECT_EQ(hex_of(recovery_secret(*new_recovery, master_key)), to_hex(new_secret));
  rest = *new_recovery;
  rest.by_recovery = before.by_recovery;
  rest.recovery_secret = before.recovery_secret;
  rest.recovery_words = before.recovery_words;
  EXPECT_EQ(rest, before);
  // Validation failures leave no partial change; only an error comes back.
  EXPECT_EQ(error_of(set_recovery_secret(before, master_key, bytes(20, 1), random)),
            kMalformedRecovery);

  // 32 bytes is the smallest output accepted; the 31-byte case below is refused.
  const auto hello_output = bytes(32, 9);
  auto with_hello = set_device_unlock(before, master_key, "Y2g=", hello_output, random);
  ASSERT_TRUE(with_hello.ok());
  EXPECT_EQ(with_hello->hello->challenge, "Y2g=");
  EXPECT_EQ(hex_of(open_by_device(*with_hello, hello_output)), master);
  EXPECT_EQ(error_of(set_device_unlock(before, master_key, "Y2g=", bytes(31, 9), random)),
            kHelloFailed);
}

// The parameters every new password gets, once.
TEST(KeyHierarchy, TheRealParametersCreateAndOpen) {
  platform::SystemRandom random;
  // The production parameters are costly, so they are exercised once: 65536 KiB, 3 passes, 1 lane.
  auto created = create_key_file("správne heslo", bytes(16, 3), kNewPasswordKdf, random);
  ASSERT_TRUE(created.ok());
  EXPECT_EQ(created->key_file.kdf.params, (crypto::Argon2idParams{65536, 3, 1}));
  EXPECT_EQ(hex_of(open_by_password(created->key_file, "správne heslo")),
            to_hex(created->master_key.bytes()));
}

}  // namespace
}  // namespace talvoris::keyfile
