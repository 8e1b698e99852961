#include "dictation/whisper_file_header.h"

#include <array>
#include <cstring>

namespace talvoris::dictation {
namespace {

constexpr std::uint32_t kMagic = 0x67676d6c;  // "ggml", little-endian
constexpr std::int32_t kFftBins = 201;
// Multilingual vocabularies: 51865, and 51866 from large-v3 on. An
// English-only model (51864) has no Slovak.
constexpr std::int32_t kFewestTokens = 51865;
constexpr std::int32_t kMostTokens = 51866;
// ggml's quantisation version is stored as a multiple of 1000 in the type.
constexpr std::int32_t kVersionFactor = 1000;

struct Hyperparameters {
  std::int32_t n_vocab, audio_ctx, audio_state, audio_head, audio_layer, text_ctx, text_state,
      text_head, text_layer, n_mels, ftype;
};

bool within(std::int32_t value, std::int32_t low, std::int32_t high) {
  return value >= low && value <= high;
}

bool plausible(const Hyperparameters& h) {
  return within(h.n_vocab, kFewestTokens, kMostTokens) && within(h.audio_ctx, 1, 1500) &&
         within(h.text_ctx, 1, 448) && within(h.audio_state, 1, 4096) &&
         h.text_state == h.audio_state && within(h.audio_head, 1, 64) &&
         within(h.text_head, 1, 64) && h.audio_state % h.audio_head == 0 &&
         h.text_state % h.text_head == 0 && within(h.audio_layer, 1, 64) &&
         within(h.text_layer, 1, 64) && (h.n_mels == 80 || h.n_mels == 128) &&
         within(h.ftype % kVersionFactor, 0, 63) && within(h.ftype / kVersionFactor, 0, 15);
}

}  // namespace

bool looks_like_whisper_model(std::span<const std::uint8_t> head) {
  // magic, 11 hyper-parameters, then the filters' own two sizes
  std::array<std::int32_t, 14> fields{};
  if (head.size() < sizeof(fields)) return false;
  // Little-endian, as whisper.cpp itself reads it.
  std::memcpy(fields.data(), head.data(), sizeof(fields));
  if (static_cast<std::uint32_t>(fields[0]) != kMagic) return false;
  Hyperparameters h{};
  std::memcpy(&h, &fields[1], sizeof(h));
  if (!plausible(h)) return false;
  const std::int32_t filter_mels = fields[12];
  const std::int32_t filter_bins = fields[13];
  if (filter_mels != h.n_mels || filter_bins != kFftBins) return false;
  // The filters must be there in full, and the vocabulary's count after them.
  const std::size_t filters_end =
      sizeof(fields) + static_cast<std::size_t>(filter_mels) * kFftBins * sizeof(float);
  return head.size() >= filters_end + sizeof(std::int32_t);
}

}  // namespace talvoris::dictation
