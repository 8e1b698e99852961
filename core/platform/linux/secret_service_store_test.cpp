// Runs against a real Secret Service. scripts/test starts a private D-Bus
// session with an unlocked gnome-keyring and sets TALVORIS_SECRET_SERVICE_TEST;
// without it the test is skipped, so a developer's own keyring is never touched.
#include "platform/linux/secret_service_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace talvoris::platform {
namespace {

bool secret_service_test_enabled() {
  const char* flag = std::getenv("TALVORIS_SECRET_SERVICE_TEST");
  return flag != nullptr && std::string_view(flag) == "1";
}

std::vector<std::uint8_t> read_back(SecretServiceStore& store, std::string_view user,
                                    CredentialStore::Lookup expected) {
  std::vector<std::uint8_t> bytes;
  auto lookup = store.read("eu.talvoris.app", user, [&bytes](auto stored) {
    bytes.assign(stored.begin(), stored.end());
  });
  EXPECT_TRUE(lookup) << (lookup ? "" : lookup.error().message);
  if (lookup) {
    EXPECT_EQ(*lookup, expected);
  }
  return bytes;
}

TEST(SecretServiceStore, StoresReadsReplacesAndDeletesTheDatabaseKey) {
  if (!secret_service_test_enabled()) GTEST_SKIP() << "no private Secret Service session";
  SecretServiceStore store;
  std::vector<std::uint8_t> key(32);
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 7);
  key[5] = 0;  // binary, not text: an embedded zero must survive

  ASSERT_TRUE(store.write("eu.talvoris.app", "database-key", key));
  EXPECT_EQ(read_back(store, "database-key", CredentialStore::Lookup::found), key);
  EXPECT_TRUE(read_back(store, "database-key-other", CredentialStore::Lookup::missing).empty());

  std::vector<std::uint8_t> replaced(32, 0xAB);
  ASSERT_TRUE(store.write("eu.talvoris.app", "database-key", replaced));
  EXPECT_EQ(read_back(store, "database-key", CredentialStore::Lookup::found), replaced);

  ASSERT_TRUE(store.remove("eu.talvoris.app", "database-key"));
  read_back(store, "database-key", CredentialStore::Lookup::missing);
  EXPECT_TRUE(store.remove("eu.talvoris.app", "database-key")) << "removing twice succeeds";
}

}  // namespace
}  // namespace talvoris::platform
