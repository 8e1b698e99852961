#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crypto/secret_bytes.h"
#include "files/chunk_store.h"
#include "state/app_state.h"

// Answers the web view's requests for stored files (tlfile://localhost/<id>):
// the decrypted bytes of one window of a file, read chunk by chunk, with
// HTTP ranges so that media and the PDF viewer can seek. Nothing decrypted
// touches the disk, and nothing is cached.
namespace talvoris::files {

// At most this much of a file per answer.
inline constexpr std::uint64_t kServedWindow = 8 * 1024 * 1024;

inline constexpr std::string_view kServedFilePolicy =
    "sandbox; default-src 'none'; img-src 'self' data: blob:; media-src 'self'";

struct FileAnswer {
  int status = 404;
  // In the order they are sent.
  std::vector<std::pair<std::string, std::string>> headers;
  crypto::SecretBytes body;
};

// `path` is the request's path without its query; `range` its Range header.
// 404 for an unknown or malformed id, a closed database or an unreadable
// record; 403 while the owner's key is out of reach (locked vault, an old
// generation, a missing owner); 500 for a chunk that does not open.
FileAnswer serve_file(AppState& state, platform::FileSystem& files, std::string_view path,
                      std::optional<std::string_view> range);

}  // namespace talvoris::files
