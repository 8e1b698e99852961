#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

#include "commands/error.h"
#include "dictation/dictation_log.h"
#include "dictation/speech_model.h"
#include "platform/clock.h"

namespace talvoris::dictation {

// Stops a recognition when dictation_cancel has moved the counter on since
// the recognition started.
struct Cancellation {
  const std::atomic<std::uint64_t>& generation;
  std::uint64_t started_at;

  bool requested() const { return generation.load() != started_at; }
};

// Threads for whisper.cpp given the logical processor count: half of them,
// at least 1 and at most 4, so the rest of the program stays responsive; 2
// when the count is unknown (0).
int recognition_threads(unsigned logical_processors);

// Recognises Slovak speech at 16 kHz and returns the cleaned text. Fewer than
// 4000 samples give an empty text without running the recogniser. A short
// chunk first gets a shortened audio window and, should that fail, the
// model's full one. Ends with "cancelled" after a cancel and with
// "dictation-slow" once the deadline (ten times the audio, at least two
// minutes) has passed. Every attempt leaves one line in the log, never the
// text itself.
Result<std::string> recognize(const SpeechModel& model, std::span<const float> samples, int threads,
                              const Cancellation& cancellation, const platform::Clock& clock,
                              DictationLog& log);

// The encoder positions of the first attempt for `samples` at 16 kHz: one
// per 20 ms, between 436 and 1436, plus a margin of 64.
int first_window(std::size_t samples);

// The part of a library error after its last "code:", or all of it.
std::string error_code_text(std::string_view library_error);

}  // namespace talvoris::dictation
