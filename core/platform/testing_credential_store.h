#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/credential_store.h"

namespace talvoris::platform {

// Test double: credentials in memory. It can be told to fail, to stand for a
// Secret Service that is missing or refuses.
class InMemoryCredentialStore final : public CredentialStore {
 public:
  ~InMemoryCredentialStore() override;

  Result<Lookup> read(std::string_view service, std::string_view user,
                      const Reader& reader) override;
  Status write(std::string_view service, std::string_view user,
               std::span<const std::uint8_t> secret) override;
  Status remove(std::string_view service, std::string_view user) override;

  void fail_with(std::string detail) { failure_ = std::move(detail); }

 private:
  using Key = std::pair<std::string, std::string>;
  std::mutex mutex_;
  std::map<Key, std::vector<std::uint8_t>> items_;
  std::string failure_;
};

}  // namespace talvoris::platform
