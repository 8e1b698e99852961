#pragma once

#include <cstdio>
#include <cstdlib>

namespace talvoris::fuzz {

// Stops the run on a broken property. The text names only the property:
// inputs may hold seals, keys or shares, and the log never repeats them.
[[noreturn]] inline void property_broken(const char* property) {
  std::fprintf(stderr, "fuzz: property broken: %s\n", property);
  std::abort();
}

}  // namespace talvoris::fuzz
