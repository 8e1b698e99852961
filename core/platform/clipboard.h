#pragma once

#include <cstdint>
#include <string_view>

#include "commands/error.h"

namespace talvoris::platform {

// The system clipboard, for text that must not linger there.
class Clipboard {
 public:
  enum class Write { done, busy };

  virtual ~Clipboard() = default;

  // Puts `text` on the clipboard, marked for clipboard managers as a secret
  // to keep out of their history. "busy" while another program holds it.
  virtual Result<Write> write_secret_text(std::string_view text) = 0;

  // Changes whenever anyone puts something on the clipboard; 0 when unknown.
  virtual std::uint64_t sequence() = 0;

  // Empties the clipboard if its sequence is still `expected`.
  virtual void clear_if_unchanged(std::uint64_t expected) = 0;
};

}  // namespace talvoris::platform
