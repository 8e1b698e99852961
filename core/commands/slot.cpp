/*
 * A per-thread check that slots are locked in rising rank order; any violation aborts the process.
 */
#include "commands/slot.h"

#include <cstdio>
#include <cstdlib>

namespace talvoris::slot_order {
namespace {

// Ranks this thread holds, one bit each.
thread_local unsigned held = 0;

}  // namespace

void enter(SlotRank rank) {
  unsigned bit = 1u << static_cast<unsigned>(rank);
  // True when any held bit is at this rank or above: holding rank 2 (bit 4) blocks entering rank 1
  // (bit 2).
  if (held >= bit) {
    std::fprintf(stderr, "talvoris: slot rank %u taken out of order\n",
                 static_cast<unsigned>(rank));
    std::abort();
  }
  held |= bit;
}

void leave(SlotRank rank) { held &= ~(1u << static_cast<unsigned>(rank)); }

}  // namespace talvoris::slot_order
