#pragma once

#include <cstdint>
#include <span>

namespace talvoris::dictation {

// Enough of a file's beginning to hold a whisper.cpp model's header, its
// mel filters (at most 128 bands × 201 frequencies of 4 bytes, after 56
// bytes) and the vocabulary's size.
inline constexpr std::size_t kWhisperHeaderBytes = 56 + 128 * 201 * 4 + 4;

// Whether `head`, the beginning of a file, is the header of a whisper.cpp
// model with sizes that the loader can take. whisper.cpp trusts the sizes in
// a file and allocates by them, so a file of the user's own must look like a
// model before the library reads it; whether it really is one, the loader
// then decides.
bool looks_like_whisper_model(std::span<const std::uint8_t> head);

}  // namespace talvoris::dictation
