#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "crypto/keys.h"
#include "sealing/client_key.h"

namespace talvoris::search {

// The client keys one search thread has unwrapped, so each is unwrapped at
// most once per thread; a wrapped key that does not unwrap is remembered as
// such. The keys are zeroed with the cache.
class ClientKeyCache {
 public:
  explicit ClientKeyCache(const crypto::MasterKey& master_key) : master_key_(master_key) {}

  // Null when `wrapped` is no key of `client_id` under this master key.
  const sealing::ClientKey* key_for(std::string_view client_id, std::string_view wrapped);

 private:
  const crypto::MasterKey& master_key_;
  // By client id and wrapped key: a wrapped key opens for its own client only.
  std::unordered_map<std::string, std::optional<sealing::ClientKey>> keys_;
};

}  // namespace talvoris::search
