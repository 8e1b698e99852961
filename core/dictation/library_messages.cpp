/*
 * Collects the warnings and errors of whisper.cpp and ggml in a small process-wide ring guarded by
 * a mutex. The hook is installed once. A caller clears the ring before a library call and takes
 * the joined messages afterwards.
 */
#include "dictation/library_messages.h"

#include <whisper.h>

#include <deque>
#include <mutex>

#include "dictation/text.h"

namespace talvoris::dictation::library_messages {
namespace {

constexpr std::size_t kCapacity = 24;
constexpr std::size_t kMessageCharacters = 200;

std::mutex ring_mutex;
std::deque<std::string> ring;

void keep(std::string_view text) {
  std::string message = first_characters(trim(text), kMessageCharacters);
  // Text that is only white space is not kept.
  if (message.empty()) return;
  std::lock_guard lock(ring_mutex);
  ring.push_back(std::move(message));
  // Beyond 24 messages the oldest one is dropped, so the ring holds the latest.
  if (ring.size() > kCapacity) ring.pop_front();
}

void on_library_log(ggml_log_level level, const char* text, void*) {
  if (text == nullptr) return;
  // Other levels, such as info and debug, are discarded here.
  if (level != GGML_LOG_LEVEL_WARN && level != GGML_LOG_LEVEL_ERROR) return;
  keep(text);
}

}  // namespace

void install_hook() {
  static std::once_flag once;
  std::call_once(once, [] {
    whisper_log_set(&on_library_log, nullptr);
    ggml_log_set(&on_library_log, nullptr);
  });
}

void clear() {
  std::lock_guard lock(ring_mutex);
  ring.clear();
}

std::string take() {
  std::lock_guard lock(ring_mutex);
  std::string joined;
  for (const std::string& message : ring) {
    if (!joined.empty()) joined += " | ";
    joined += message;
  }
  ring.clear();
  return joined;
}

}  // namespace talvoris::dictation::library_messages
