/*
 * Keeps credentials in a map keyed by (service, user), with every call under one mutex. While
 * fail_with holds a non-empty detail, each call returns that error before touching any item.
 * Secret bytes are zeroed before they are replaced or dropped.
 */
#include "platform/testing_credential_store.h"

#include <sodium.h>

namespace talvoris::platform {
namespace {

// The whole capacity is zeroed, not just the size, so bytes left over from a longer earlier secret
// are cleared too.
void wipe(std::vector<std::uint8_t>& bytes) {
  sodium_memzero(bytes.data(), bytes.capacity());
  bytes.clear();
}

}  // namespace

InMemoryCredentialStore::~InMemoryCredentialStore() {
  for (auto& [key, bytes] : items_) wipe(bytes);
}

Result<CredentialStore::Lookup> InMemoryCredentialStore::read(std::string_view service,
                                                              std::string_view user,
                                                              const Reader& reader) {
  std::lock_guard lock(mutex_);
  if (!failure_.empty()) return credential_store_error(failure_);
  auto found = items_.find({std::string(service), std::string(user)});
  if (found == items_.end()) return Lookup::missing;
  // The reader runs with the mutex held and sees the stored bytes in place. Calling back into this
  // store from it would deadlock on the non-recursive mutex.
  reader(found->second);
  return Lookup::found;
}

Status InMemoryCredentialStore::write(std::string_view service, std::string_view user,
                                      std::span<const std::uint8_t> secret) {
  std::lock_guard lock(mutex_);
  if (!failure_.empty()) return credential_store_error(failure_);
  // operator[] adds an empty entry for a new key. An existing secret is wiped before the new bytes
  // may reuse its buffer.
  auto& stored = items_[{std::string(service), std::string(user)}];
  wipe(stored);
  stored.assign(secret.begin(), secret.end());
  return success();
}

Status InMemoryCredentialStore::remove(std::string_view service, std::string_view user) {
  std::lock_guard lock(mutex_);
  if (!failure_.empty()) return credential_store_error(failure_);
  auto found = items_.find({std::string(service), std::string(user)});
  // Removing a key that is not stored still succeeds.
  if (found != items_.end()) {
    wipe(found->second);
    items_.erase(found);
  }
  return success();
}

}  // namespace talvoris::platform
