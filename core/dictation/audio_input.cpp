/*
 * Turns a raw dictation body into float samples at 16 kHz: the rate comes from a header, the body
 * is checked for rate, length and whole samples, decoded from 16-bit little-endian PCM, and
 * resampled when needed.
 */
#include "dictation/audio_input.h"

#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "commands/error_codes.h"
#include "dictation/dictation_messages.h"

namespace talvoris::dictation {
namespace {

constexpr std::uint32_t kLowestRate = 8'000;
constexpr std::uint32_t kHighestRate = 192'000;
constexpr std::uint64_t kLongestSeconds = 600;

Error audio_error(std::string_view text) { return Error{code::dictation, std::string(text)}; }

bool is_visible_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= 32 && c < 127) || c == '\t'; });
}

}  // namespace

SpeechSamples::~SpeechSamples() {
  // Zeroes the samples before the vector frees them; a moved-from object is empty and skips this.
  if (!samples_.empty()) sodium_memzero(samples_.data(), samples_.size() * sizeof(float));
}

void wipe(std::span<std::uint8_t> bytes) {
  if (!bytes.empty()) sodium_memzero(bytes.data(), bytes.size());
}

std::uint32_t sample_rate_from(const std::map<std::string, std::string>& headers) {
  auto found = headers.find("x-sample-rate");
  if (found == headers.end() || !is_visible_ascii(found->second)) return kRecognitionRate;
  std::string_view text = found->second;
  // One leading "+" is allowed; std::from_chars takes neither it nor "-" or spaces, and reports
  // out-of-range values, so "4294967296" falls back to 16000.
  if (text.starts_with('+')) text.remove_prefix(1);
  std::uint32_t rate = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rate);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    return kRecognitionRate;
  return rate;
}

std::vector<float> to_recognition_rate(std::span<const float> samples, std::uint32_t rate) {
  if (rate == kRecognitionRate) return {samples.begin(), samples.end()};
  const std::size_t n = samples.size();
  const double ratio = static_cast<double>(rate) / kRecognitionRate;
  // Output length is floor(n / ratio): 441 inputs at 44.1 kHz give ratio 2.75625 and 160 outputs.
  const auto count = static_cast<std::size_t>(std::floor(static_cast<double>(n) / ratio));
  std::vector<float> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto first = static_cast<std::size_t>(std::floor(static_cast<double>(i) * ratio));
    if (ratio > 1.0) {
      auto end = static_cast<std::size_t>(std::floor(static_cast<double>(i + 1) * ratio));
      // Each output averages the inputs from floor(i·ratio) up to floor((i+1)·ratio), clipped to n
      // but never empty: output 1 covers inputs 2 to 4.
      end = std::max(std::min(end, n), first + 1);
      double sum = 0.0;
      for (std::size_t k = first; k < end; ++k) sum += samples[k];
      out[i] = static_cast<float>(sum / static_cast<double>(end - first));
    } else {
      double weight = static_cast<double>(i) * ratio - static_cast<double>(first);
      // Upsampling blends the input at floor(i·ratio) with the next by the fractional part; past
      // the last input it repeats that input.
      float next = first + 1 < n ? samples[first + 1] : samples[first];
      out[i] = static_cast<float>(samples[first] * (1.0 - weight) + next * weight);
    }
  }
  return out;
}

Result<SpeechSamples> speech_from_body(const std::vector<std::uint8_t>* body,
                                       const std::map<std::string, std::string>& headers) {
  if (body == nullptr) return audio_error(message::kAudioNotRaw);
  std::uint32_t rate = sample_rate_from(headers);
  if (rate < kLowestRate || rate > kHighestRate) return audio_error(message::kUnsupportedRate);
  const std::size_t n = body->size() / 2;
  // The limit is 600 seconds at the body's own rate, e.g. 4,800,000 samples at 8 kHz, so the rate
  // must be checked first.
  if (n > kLongestSeconds * rate) return audio_error(message::kAudioTooLong);
  if (body->size() % 2 != 0) return audio_error(message::kOddLength);

  std::vector<float> samples(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Low byte first, read as signed: 0x00 0x80 is -32768, giving -1.0.
    auto value = static_cast<std::int16_t>((*body)[2 * i] | ((*body)[2 * i + 1] << 8));
    samples[i] = static_cast<float>(value) / 32768.0f;
  }
  SpeechSamples converted(std::move(samples));
  if (rate == kRecognitionRate) return converted;
  return SpeechSamples(to_recognition_rate(converted.view(), rate));
}

}  // namespace talvoris::dictation
