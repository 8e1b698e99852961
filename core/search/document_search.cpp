/*
 * Searches sealed rows and plain client documents for the query terms, and builds the JSON answer.
 * find_hits splits the sealed rows into contiguous slices and gives each slice its own worker
 * thread. Each worker runs open_and_match row by row with a private key cache: it unwraps the
 * client key, derives the record label through sealed_at, opens and checks the bytes as UTF-8,
 * renders them by source and passes them to match_document. Meanwhile the calling thread matches
 * the client documents. The results are joined in slice order and then sorted and cut by
 * search_result.
 */
#include "search/document_search.h"

#include <algorithm>
#include <atomic>
#include <span>
#include <thread>

#include "commands/error_codes.h"
#include "commands/messages.h"
#include "sealing/record_address.h"
#include "sealing/record_seal.h"
#include "sealing/utf8.h"
#include "search/client_key_cache.h"
#include "search/folding.h"
#include "search/note_document.h"

namespace talvoris::search {
namespace {

constexpr unsigned kMaxThreads = 16;
constexpr unsigned kThreadsWhenUnknown = 4;
constexpr std::string_view kAttachmentKind = "attachment";
constexpr std::string_view kMetadataSuffix = "-m";

// Zero means the processor count is unknown, so 4 threads are used; otherwise the count is capped,
// so for example 32 processors give 16 threads.
unsigned thread_count() {
  unsigned processors = std::thread::hardware_concurrency();
  return processors == 0 ? kThreadsWhenUnknown : std::min(processors, kMaxThreads);
}

DocumentLabel label_of(const SealedRow& row) {
  return {row.id, row.client_id, row.kind, row.date, row.source, row.version};
}

// The kind and record a row's text was sealed under: a note's own, a
// version's own id under its note's kind, an attachment's metadata record.
struct SealedAt {
  std::string_view kind;
  std::string record_id;
};

// Version rows are sealed under their record_id, not their own id. The default case covers
// attachments and any other source: an attachment row "a1" is opened under kind "attachment" and
// record "a1-m".
SealedAt sealed_at(const SealedRow& row) {
  switch (row.source) {
    case Source::note: return {row.kind, row.id};
    case Source::version: return {row.kind, row.record_id};
    default: return {kAttachmentKind, row.id + std::string(kMetadataSuffix)};
  }
}

bool render(Source source, std::string_view opened, SecretText& out) {
  switch (source) {
    case Source::note: return render_note(opened, out);
    case Source::version: return render_version(opened, out);
    default: return attachment_name(opened, out);
  }
}

// Opens one row and matches its text. Nothing that fails here fails the
// search: the row is only left out.
std::optional<Hit> open_and_match(const SealedRow& row, ClientKeyCache& keys, const Terms& terms) {
  const sealing::ClientKey* key = keys.key_for(row.client_id, row.wrapped);
  if (key == nullptr) return std::nullopt;
  SealedAt at = sealed_at(row);
  auto label = sealing::record_label({at.kind, row.client_id, at.record_id});
  if (!label) return std::nullopt;
  auto opened = sealing::open_record_bytes(*key, *label, row.sealed);
  if (!opened) return std::nullopt;
  std::string_view bytes(reinterpret_cast<const char*>(opened->data()), opened->size());
  // Checked before rendering because the folding and excerpt code that follows expects well-formed
  // UTF-8.
  if (!sealing::is_utf8(bytes)) return std::nullopt;

  SecretText text;
  if (!render(row.source, bytes, text)) return std::nullopt;
  return match_document(label_of(row), text.view(), terms);
}

std::vector<Hit> match_slice(std::span<const SealedRow> slice, const Terms& terms,
                             const crypto::MasterKey& master_key) {
  ClientKeyCache keys(master_key);
  std::vector<Hit> hits;
  for (const SealedRow& row : slice) {
    if (auto hit = open_and_match(row, keys, terms)) hits.push_back(std::move(*hit));
  }
  return hits;
}

int source_order(Source source) { return static_cast<int>(source); }

Json hit_json(const Hit& hit) {
  Json parts = Json::array();
  for (const Piece& piece : hit.parts) parts.push_back({{"text", piece.text}, {"mark", piece.mark}});
  return Json{{"id", hit.id},
              {"client_id", hit.client_id},
              {"kind", hit.kind},
              {"date", hit.date},
              {"source", source_name(hit.source)},
              {"version", hit.version},
              {"count", hit.count},
              {"parts", std::move(parts)},
              {"found", hit.found}};
}

}  // namespace

std::optional<Hit> match_document(const DocumentLabel& label, std::string_view text,
                                  const Terms& terms) {
  SecretText folded;
  // Folding maps each character to exactly one character, so the character positions found in the
  // folded text index the original text unchanged, both for the excerpt and for `found`.
  fold_into(text, folded);
  auto occurrences = find_occurrences(folded.view(), terms);
  if (!occurrences) return std::nullopt;
  // front() needs at least one occurrence. That holds whenever terms has a word, and find_hits
  // returns before matching when it has none.
  const Occurrence& first = occurrences->front();
  return Hit{std::string(label.id),
             std::string(label.client_id),
             std::string(label.kind),
             std::string(label.date),
             label.source,
             label.version,
             occurrences->size(),
             excerpt(text, *occurrences),
             std::string(characters(text, first.start, first.end))};
}

Result<std::vector<Hit>> find_hits(const SearchRows& rows, const Terms& terms,
                                   const crypto::MasterKey& master_key) {
  // A query with no words of two or more characters matches nothing rather than everything, and no
  // thread is started.
  if (terms.empty()) return std::vector<Hit>{};
  std::span<const SealedRow> sealed(rows.sealed);
  std::size_t threads = thread_count();
  // Ceiling division. 10 rows over 4 threads give slices of 3, so 4 slices of 3, 3, 3 and 1; 2
  // rows give slices of 1 and only 2 threads. With 0 rows the max keeps slice_size at 1 and slices
  // becomes 0.
  std::size_t slice_size = std::max<std::size_t>(1, (sealed.size() + threads - 1) / threads);
  std::size_t slices = (sealed.size() + slice_size - 1) / slice_size;
  std::vector<std::vector<Hit>> slice_hits(slices);
  std::atomic<bool> failed = false;
  std::vector<Hit> client_hits;
  try {
    // Joined when the section ends, before anything they read is released.
    std::vector<std::jthread> workers;
    workers.reserve(slices);
    for (std::size_t i = 0; i < slices; ++i) {
      // The last slice takes whatever is left. i * slice_size stays below the row count because i
      // < slices.
      auto slice = sealed.subspan(i * slice_size, std::min(slice_size, sealed.size() - i * slice_size));
      // Everything else is captured by reference. Each worker writes only its own slice_hits[i]
      // and the atomic flag, so no lock is needed.
      workers.emplace_back([&, slice, i] {
        try {
          slice_hits[i] = match_slice(slice, terms, master_key);
        } catch (...) {
          failed = true;
        }
      });
    }
    for (const ClientDocument& client : rows.clients) {
      DocumentLabel label{client.id, client.id, {}, client.date, Source::client, 0};
      if (auto hit = match_document(label, client.text.view(), terms)) {
        client_hits.push_back(std::move(*hit));
      }
    }
  } catch (...) {
    failed = true;
  }
  // Any thrown failure fails the whole search and drops all partial hits, unlike a row that merely
  // does not open or render.
  if (failed) return Error{code::other, std::string(message::kInternal)};

  std::vector<Hit> hits;
  for (auto& slice : slice_hits) std::move(slice.begin(), slice.end(), std::back_inserter(hits));
  std::move(client_hits.begin(), client_hits.end(), std::back_inserter(hits));
  return hits;
}

Json search_result(std::vector<Hit> hits, std::size_t limit, std::size_t indexed) {
  // Dates compare as strings, with the larger first. Source order follows the enum's underlying
  // values, and stable_sort keeps find_hits order among full ties.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.date != b.date) return a.date > b.date;
    if (a.source != b.source) return source_order(a.source) < source_order(b.source);
    return a.id < b.id;
  });
  std::size_t total = hits.size();
  Json listed = Json::array();
  // With limit 0 no hits are listed, and truncated is true as soon as there is any hit.
  for (std::size_t i = 0; i < std::min(limit, total); ++i) listed.push_back(hit_json(hits[i]));
  return Json{{"hits", std::move(listed)},
              {"total", total},
              {"truncated", total > limit},
              {"indexed", indexed}};
}

}  // namespace talvoris::search
