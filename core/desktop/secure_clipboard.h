#pragma once

#include <memory>
#include <string>

#include "commands/error.h"
#include "platform/clipboard.h"
#include "platform/timer.h"

namespace talvoris::desktop {

// Copies text that must not stay on the clipboard: marked as a secret for
// clipboard managers, and emptied again after `clear_after` seconds (5 to
// 600) unless someone copied something else meanwhile. `text` is zeroed.
Status copy_secret(std::shared_ptr<platform::Clipboard> clipboard, platform::Timer& timer,
                   std::string& text, double clear_after);

// Line ends as the clipboard carries them: CR LF.
std::string with_crlf_line_ends(std::string_view text);

}  // namespace talvoris::desktop
