#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "commands/error.h"

namespace talvoris::dictation {

inline constexpr std::uint32_t kRecognitionRate = 16'000;

// Float samples at 16 kHz that are overwritten with zeros when released: they
// are the therapist's speech.
class SpeechSamples {
 public:
  SpeechSamples() = default;
  explicit SpeechSamples(std::vector<float> samples) : samples_(std::move(samples)) {}
  SpeechSamples(SpeechSamples&& other) noexcept : samples_(std::move(other.samples_)) {}
  SpeechSamples& operator=(SpeechSamples&&) = delete;
  SpeechSamples(const SpeechSamples&) = delete;
  ~SpeechSamples();

  std::span<const float> view() const { return samples_; }

 private:
  std::vector<float> samples_;
};

// The sample rate the "x-sample-rate" header names, or 16000 when it is
// missing or not a plain unsigned decimal number.
std::uint32_t sample_rate_from(const std::map<std::string, std::string>& headers);

// Checks a dictation_transcribe body (16-bit little-endian mono PCM) and
// brings it to 16 kHz. The checks and their order are fixed: raw body, rate,
// length, whole samples.
Result<SpeechSamples> speech_from_body(const std::vector<std::uint8_t>* body,
                                       const std::map<std::string, std::string>& headers);

// Resamples to 16 kHz: the mean of the covered inputs when reducing, linear
// interpolation when raising.
std::vector<float> to_recognition_rate(std::span<const float> samples, std::uint32_t rate);

// Overwrites bytes so the optimiser cannot drop the writes.
void wipe(std::span<std::uint8_t> bytes);

}  // namespace talvoris::dictation
