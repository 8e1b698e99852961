/*
 * Tests the text form of a key file in both directions: key_file_text must produce an exact
 * layout, and parse_key_file must accept that layout and tolerate what it ignores. Two-space
 * indentation and a fixed member order are checked against literal strings, and optional members
 * that are absent or default are left out. Round trips cover the in-code constants and fixture
 * files written by separate Python code. Each rejected case mutates the minimal document through
 * an Edit and must yield the single "damaged" error, so callers cannot tell which rule was broken.
 */
#include "keyfile/key_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

namespace talvoris::keyfile {
namespace {

using Json = nlohmann::ordered_json;

// Every member is set, including the optional hello and strict. The aggregate order is the kdf
// (params, then salt), by_password, by_recovery, recovery_words, db_key, recovery_secret, hello,
// strict.
const KeyFile kFull = {{{19456, 2, 1}, "AAECAwQFBgcICQoLDA0ODw=="},
                       "cGFzc3dvcmQ=",
                       "cmVjb3Zlcnk=",
                       24,
                       "ZGI=",
                       "c2VjcmV0",
                       Hello{"Y2hhbGxlbmdl", "ZGV2aWNl"},
                       true};

// The exact serialization expected for kFull, with no trailing newline.
constexpr std::string_view kFullText = R"({
  "v": 1,
  "kdf": {
    "memory_kib": 19456,
    "iterations": 2,
    "parallelism": 1,
    "salt": "AAECAwQFBgcICQoLDA0ODw=="
  },
  "by_password": "cGFzc3dvcmQ=",
  "by_recovery": "cmVjb3Zlcnk=",
  "recovery_words": 24,
  "db_key": "ZGI=",
  "recovery_secret": "c2VjcmV0",
  "hello": {
    "challenge": "Y2hhbGxlbmdl",
    "by_device": "ZGV2aWNl"
  },
  "strict": true
})";

// Differs from kFullText only in 12 words and in having no "hello" and no "strict" member. This
// shows that an absent hello and a false strict are both left out on writing.
constexpr std::string_view kMinimalText = R"({
  "v": 1,
  "kdf": {
    "memory_kib": 19456,
    "iterations": 2,
    "parallelism": 1,
    "salt": "AAECAwQFBgcICQoLDA0ODw=="
  },
  "by_password": "cGFzc3dvcmQ=",
  "by_recovery": "cmVjb3Zlcnk=",
  "recovery_words": 12,
  "db_key": "ZGI=",
  "recovery_secret": "c2VjcmV0"
})";

// Reads the fixture whole, so the round trip below compares exact bytes, line endings included.
std::string text_of_fixture(std::string_view name) {
  std::ifstream in(std::string(TALVORIS_KEYFILE_TESTDATA) + "/" + std::string(name));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(KeyFileText, WritesTheMembersInTheirFixedOrderWithTwoSpaces) {
  EXPECT_EQ(key_file_text(kFull), kFullText);

  // Derived from kFull by changing only the three members that decide the minimal form, so any
  // mismatch points at those members.
  KeyFile minimal = kFull;
  minimal.recovery_words = 12;
  minimal.hello.reset();
  minimal.strict = false;
  EXPECT_EQ(key_file_text(minimal), kMinimalText);
}

TEST(KeyFileText, WhatIsReadIsWrittenBackUnchanged) {
  Result<KeyFile> full = parse_key_file(kFullText);
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(*full, kFull);

  // Without "hello" and "strict" the defaults apply, and the file is written
  // back without them.
  Result<KeyFile> minimal = parse_key_file(kMinimalText);
  ASSERT_TRUE(minimal.ok());
  EXPECT_FALSE(minimal->hello.has_value());
  EXPECT_FALSE(minimal->strict);
  EXPECT_EQ(key_file_text(*minimal), kMinimalText);

  // Files made by independent code come back byte for byte.
  for (std::string_view name : {"python_k128.json", "python_k256.json"}) {
    std::string text = text_of_fixture(name);
    Result<KeyFile> parsed = parse_key_file(text);
    ASSERT_TRUE(parsed.ok()) << name;
    EXPECT_EQ(key_file_text(*parsed), text) << name;
  }
}

// A named mutation of the parsed minimal document; `what` labels a failing expectation.
struct Edit {
  const char* what;
  std::function<void(Json&)> apply;
};

// Re-dumped with two-space indentation, so an edited document differs from kMinimalText only in
// the edited member.
std::string edited(const Edit& edit) {
  Json document = Json::parse(kMinimalText);
  edit.apply(document);
  return document.dump(2);
}

TEST(ParseKeyFile, AcceptsTheBoundsAndToleratesWhatItIgnores) {
  // These sit on the accepted side of each limit. 2432 lanes over 19456 KiB is exactly 8 KiB per
  // lane, 1048576 KiB is the largest memory accepted, and 65536 KiB with 48 passes is accepted
  // while 49 passes is rejected below.
  const Edit accepted[] = {
      {"24 words", [](Json& d) { d["recovery_words"] = 24; }},
      {"8 KiB per lane exactly",
       [](Json& d) { d["kdf"]["parallelism"] = 2432; }},  // 8 × 2432 = 19456
      {"the memory cap", [](Json& d) { d["kdf"]["memory_kib"] = 1048576; }},
      {"the work cap",
       [](Json& d) { d["kdf"]["memory_kib"] = 65536, d["kdf"]["iterations"] = 48; }},
      {"explicit strict false", [](Json& d) { d["strict"] = false; }},
      {"an unknown member", [](Json& d) { d["later"] = "x"; }},
  };
  for (const Edit& edit : accepted) {
    EXPECT_TRUE(parse_key_file(edited(edit)).ok()) << edit.what;
  }
  // Trailing whitespace after the document is accepted, unlike trailing content.
  EXPECT_TRUE(parse_key_file(std::string(kMinimalText) + " \n\t\r\n").ok());
}

TEST(ParseKeyFile, RejectsEveryBrokenRuleAsDamaged) {
  // Each entry breaks one rule of the minimal document. The version must be the integer 1, so "1"
  // and 1.0 are both refused. The salt must be valid padded Base64 of exactly 16 bytes. Memory
  // below 19456 KiB fails, as does 2433 lanes, because 19456 / 2433 is under 8 KiB per lane.
  const Edit rejected[] = {
      {"version 2", [](Json& d) { d["v"] = 2; }},
      {"version as text", [](Json& d) { d["v"] = "1"; }},
      {"version as a fraction", [](Json& d) { d["v"] = 1.0; }},
      {"no version", [](Json& d) { d.erase("v"); }},
      {"18 words", [](Json& d) { d["recovery_words"] = 18; }},
      {"no words", [](Json& d) { d.erase("recovery_words"); }},
      {"15-byte salt", [](Json& d) { d["kdf"]["salt"] = "AAECAwQFBgcICQoLDA0O"; }},
      {"17-byte salt", [](Json& d) { d["kdf"]["salt"] = "AAECAwQFBgcICQoLDA0ODxA="; }},
      {"salt not Base64", [](Json& d) { d["kdf"]["salt"] = "AAECAwQFBgcICQoLDA0ODw"; }},
      {"16384 KiB", [](Json& d) { d["kdf"]["memory_kib"] = 16384; }},
      {"19455 KiB", [](Json& d) { d["kdf"]["memory_kib"] = 19455; }},
      {"one pass", [](Json& d) { d["kdf"]["iterations"] = 1; }},
      {"no lanes", [](Json& d) { d["kdf"]["parallelism"] = 0; }},
      {"2^24 lanes", [](Json& d) { d["kdf"]["parallelism"] = 16777216; }},
      {"less than 8 KiB per lane", [](Json& d) { d["kdf"]["parallelism"] = 2433; }},
      {"negative memory", [](Json& d) { d["kdf"]["memory_kib"] = -1; }},
      {"fractional memory", [](Json& d) { d["kdf"]["memory_kib"] = 19456.5; }},
      {"memory beyond 32 bits", [](Json& d) { d["kdf"]["memory_kib"] = 4294967296; }},
      {"absurd memory", [](Json& d) { d["kdf"]["memory_kib"] = 4294967295u; }},
      {"absurd passes", [](Json& d) { d["kdf"]["iterations"] = 4294967295u; }},
      {"just over the memory cap", [](Json& d) { d["kdf"]["memory_kib"] = 1048577; }},
      {"just over the work cap",
       [](Json& d) { d["kdf"]["memory_kib"] = 65536, d["kdf"]["iterations"] = 49; }},
      {"no kdf", [](Json& d) { d.erase("kdf"); }},
      {"kdf without salt", [](Json& d) { d["kdf"].erase("salt"); }},
      {"kdf without passes", [](Json& d) { d["kdf"].erase("iterations"); }},
      {"kdf not an object", [](Json& d) { d["kdf"] = "x"; }},
      {"no by_password", [](Json& d) { d.erase("by_password"); }},
      {"no by_recovery", [](Json& d) { d.erase("by_recovery"); }},
      {"no db_key", [](Json& d) { d.erase("db_key"); }},
      {"no recovery_secret", [](Json& d) { d.erase("recovery_secret"); }},
      {"by_password not text", [](Json& d) { d["by_password"] = 5; }},
      {"hello not an object", [](Json& d) { d["hello"] = "x"; }},
      {"hello without by_device",
       [](Json& d) {
         // A hello object with only a challenge; both of its members are required.
         d["hello"] = Json{{"challenge", "Y2g="}};
       }},
      {"strict as text", [](Json& d) { d["strict"] = "yes"; }},
      {"an array", [](Json& d) { d = Json::array({d}); }},
  };
  // The exact error value is compared, not just failure, so every rule reports the same damaged
  // error.
  for (const Edit& edit : rejected) {
    Result<KeyFile> parsed = parse_key_file(edited(edit));
    ASSERT_FALSE(parsed.ok()) << edit.what;
    EXPECT_EQ(parsed.error(), (Error{"other", "Súbor kľúčov je poškodený alebo neznámej verzie."}))
        << edit.what;
  }
  // Input that is not a JSON object at all is only required to fail; its error value is not
  // checked.
  for (std::string_view text : {"", "{", "null", "not json"}) {
    EXPECT_FALSE(parse_key_file(text).ok()) << text;
  }
  // A second value after the document is rejected, while trailing whitespace is not.
  EXPECT_FALSE(parse_key_file(std::string(kMinimalText) + " {}").ok());
}

}  // namespace
}  // namespace talvoris::keyfile
