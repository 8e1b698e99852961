/*
 * Puts secret text on the clipboard with CR LF line ends, zeroes both copies in memory, and
 * schedules a timer that empties the clipboard later if its sequence number is unchanged.
 */
#include "desktop/secure_clipboard.h"

#include <sodium.h>

#include <algorithm>
#include <thread>

#include "commands/error_codes.h"

namespace talvoris::desktop {
namespace {

constexpr int kAttempts = 10;
constexpr auto kRetryPause = std::chrono::milliseconds(20);
constexpr double kShortestClear = 5;
constexpr double kLongestClear = 600;
constexpr std::string_view kBusy = "Schránka je práve obsadená iným programom – skúste to znova.";

void wipe(std::string& text) {
  // Zeroes the whole allocated buffer, not only the used part.
  sodium_memzero(text.data(), text.capacity());
  text.clear();
}

}  // namespace

std::string with_crlf_line_ends(std::string_view text) {
  std::string result;
  result.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR already before an LF is dropped and the LF gets one added back, so "a\r\nb\n" becomes
    // "a\r\nb\r\n"; a lone CR stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n') result += '\r';
    result += text[i];
  }
  return result;
}

Status copy_secret(std::shared_ptr<platform::Clipboard> clipboard, platform::Timer& timer,
                   std::string& text, double clear_after) {
  std::string prepared = with_crlf_line_ends(text);
  wipe(text);
  Result<platform::Clipboard::Write> written = platform::Clipboard::Write::busy;
  // At most ten tries, 20 ms apart; an error or done ends the loop early.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kRetryPause);
    written = clipboard->write_secret_text(prepared);
    if (!written || *written == platform::Clipboard::Write::done) break;
  }
  wipe(prepared);
  if (!written) return written.error();
  if (*written == platform::Clipboard::Write::busy) return Error{code::clipboard, std::string(kBusy)};

  std::uint64_t sequence = clipboard->sequence();
  // Clamped and truncated: 2 gives 5, 12.7 gives 12.
  auto delay = std::chrono::seconds(
      static_cast<long long>(std::clamp(clear_after, kShortestClear, kLongestClear)));
  // The lambda holds the shared_ptr, keeping the clipboard alive until it runs; a zero sequence
  // leaves the clipboard alone.
  timer.after(delay, [clipboard, sequence] {
    if (sequence != 0) clipboard->clear_if_unchanged(sequence);
  });
  return success();
}

}  // namespace talvoris::desktop
