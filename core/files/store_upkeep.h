#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/error.h"
#include "files/chunk_store.h"
#include "platform/clock.h"
#include "state/app_state.h"

// Deleting chunks no `files` row lists any more. The set of listed chunks is
// read first; if any row's list is unreadable nothing is deleted at all.
namespace talvoris::files {

// Deletes those of `names` that no row lists; how many files went.
Result<std::uint64_t> forget_chunks(AppState& state, ChunkStore& store,
                                    const std::vector<std::string>& names);

// Deletes leftover ".tmp" files and unlisted chunks of the store folder.
// Outside start-up only those at least an hour old (or dated in the future)
// go: younger ones may belong to an import still running.
Result<std::uint64_t> collect_garbage(AppState& state, ChunkStore& store,
                                      const platform::Clock& clock, bool startup);

}  // namespace talvoris::files
