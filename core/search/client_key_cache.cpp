/*
 * Looks up a client key under a name joined from the client id, a newline and the wrapped key. On
 * a first miss it unwraps the key under the master key and stores the result, storing an empty
 * optional when unwrapping fails, so a later call for the same name returns null again without
 * retrying.
 */
#include "search/client_key_cache.h"

namespace talvoris::search {

const sealing::ClientKey* ClientKeyCache::key_for(std::string_view client_id,
                                                  std::string_view wrapped) {
  std::string name;
  name.reserve(client_id.size() + 1 + wrapped.size());
  name.append(client_id).append(1, '\n').append(wrapped);
  auto found = keys_.find(name);
  if (found == keys_.end()) {
    auto unwrapped = sealing::unwrap_client_key(master_key_, client_id, wrapped);
    std::optional<sealing::ClientKey> key;
    if (unwrapped) key.emplace(std::move(*unwrapped));
    found = keys_.emplace(std::move(name), std::move(key)).first;
  }
  return found->second ? &*found->second : nullptr;
}

}  // namespace talvoris::search
