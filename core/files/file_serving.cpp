/*
 * Turns a request path and an optional Range header into a FileAnswer holding at most
 * kServedWindow bytes of a decrypted file. serve_file resolves the id, loads the record, finds the
 * owner's key and opens the sealed meta. It then computes a byte span, decrypts through
 * visit_chunks only the chunks that span touches, and copies the overlapping part of each into the
 * body. Refusals come from bare() and carry only a no-store header. A served answer carries the
 * meta's type when that type is printable, plus a Content-Range whenever the body is not the whole
 * file.
 */
#include "files/file_serving.h"

#include <algorithm>
#include <cstring>

#include "files/byte_range.h"
#include "files/file_reading.h"
#include "files/file_records.h"
#include "files/store_names.h"
#include "state/state_access.h"

namespace talvoris::files {
namespace {

// Every refusal has an empty body and only the no-store header.
FileAnswer bare(int status) { return FileAnswer{status, {{"Cache-Control", "no-store"}}, {}}; }

// The sealed meta's type, when it can stand in a header as it is.
std::string content_type(const std::optional<FileMeta>& meta) {
  constexpr std::string_view kUnknown = "application/octet-stream";
  // An empty type, or one longer than 200 characters, becomes the generic type.
  if (!meta || meta->mime.empty() || meta->mime.size() > 200) return std::string(kUnknown);
  for (char c : meta->mime) {
    // A control character such as CR or LF, or any byte outside printable ASCII, gives the generic
    // type. Whether char is signed or unsigned, a byte of 0x80 or above fails one of the two
    // tests.
    if (c < 0x20 || c > 0x7e) return std::string(kUnknown);
  }
  return meta->mime;
}

}  // namespace

FileAnswer serve_file(AppState& state, platform::FileSystem& files, std::string_view path,
                      std::optional<std::string_view> range) {
  std::string_view file_id = path;
  while (file_id.starts_with('/')) file_id.remove_prefix(1);
  if (!valid_file_id(file_id)) return bare(404);
  auto catalog = state::active_catalog(state);
  // With no active catalog, every request answers 404.
  if (!catalog) return bare(404);
  auto record = load_file_record(state, file_id);
  if (!record) return bare(404);
  auto owner = find_owner_key(state, record->owner_id, record->key_gen);
  // Any failure to reach the owner's key answers 403, after the record itself has loaded.
  if (!owner) return bare(403);
  // The meta may be absent, which only affects the Content-Type.
  auto meta = open_meta(*owner, file_id, record->meta_sealed);

  const std::uint64_t size = record->size;
  // Example: a 20971520-byte file with no Range gives span {0, 20971520}, whose end the next line
  // clamps to 8388608. A Range that requested_range refuses gives none, and the span starts at 0.
  auto requested = range ? requested_range(*range, size) : std::nullopt;
  ByteSpan span = requested.value_or(ByteSpan{0, size});
  span.end = std::min({span.end, span.start + kServedWindow, size});

  // The record's size is not authenticated: the body never grows past the
  // window, whatever the chunks hold.
  FileAnswer answer{200, {}, crypto::SecretBytes(span.end - span.start)};
  if (span.end > span.start) {
    ChunkStore store(files, catalog->folder);
    // With chunks of C plaintext bytes, span {C-10, C+10} gives first 0 and last 1. Using end-1
    // keeps an end that falls exactly on a boundary from pulling in the next chunk.
    std::uint64_t first = span.start / kChunkPlaintext;
    std::uint64_t last = (span.end - 1) / kChunkPlaintext;
    std::uint64_t copied = 0;
    Status read = visit_chunks(
        store, *owner, file_id, *record, first, last,
        [&](std::uint64_t index, std::span<const std::uint8_t> plain) -> Status {
          std::uint64_t chunk_start = index * kChunkPlaintext;
          // Continuing that example, chunk 0 gives from C-10 and to min(C+10, C) = C, which is 10
          // bytes. Chunk 1 starts at C and gives from 0 and to 10. Capping at plain.size() takes
          // only what a short chunk holds.
          std::uint64_t from = std::max(span.start, chunk_start) - chunk_start;
          std::uint64_t to = std::min<std::uint64_t>(span.end - chunk_start, plain.size());
          if (from < to) {
            // `copied` is the write offset. Chunks arrive in index order, so the pieces land one
            // after another.
            std::memcpy(answer.body.data() + copied, plain.data() + from, to - from);
            copied += to - from;
          }
          return success();
        });
    // A chunk that fails to read or open answers 500, with no part of the body sent.
    if (!read) return bare(500);
    // Chunks shorter than the record claims: only what they hold is sent.
    answer.body.resize(copied);
    span.end = span.start + copied;
  }

  // The answer is 200 only when no range was honoured and the span reaches the claimed size. For
  // example, a claimed 20971520 with 1000 stored bytes gives 206 and "bytes 0-999/20971520".
  bool whole = !requested && span.end == size;
  answer.status = whole ? 200 : 206;
  // Headers go out in this order, and Content-Range is appended after them.
  answer.headers = {{"Content-Type", content_type(meta)},
                    {"Accept-Ranges", "bytes"},
                    {"Cache-Control", "no-store"},
                    {"X-Content-Type-Options", "nosniff"},
                    {"Content-Security-Policy", std::string(kServedFilePolicy)}};
  if (!whole) {
    // An empty span has no last byte, so its start is reported instead.
    std::uint64_t last_byte = span.end > span.start ? span.end - 1 : span.start;
    answer.headers.emplace_back("Content-Range", "bytes " + std::to_string(span.start) + "-" +
                                                     std::to_string(last_byte) + "/" +
                                                     std::to_string(size));
  }
  return answer;
}

}  // namespace talvoris::files
