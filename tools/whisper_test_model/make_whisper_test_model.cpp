// Writes a whisper.cpp model file that transcribes any audio as the given
// sentence, for tests and benchmarks on machines without a real model.
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "whisper_test_model.h"

namespace {

// Printed to standard error for any argument error, after which the program exits with status 2.
constexpr std::string_view kUsage =
    "usage: make-whisper-test-model [--small] [--audio-ctx N] FILE SENTENCE\n"
    "  --small        the layout of the small model, quantised to Q8_0 (about 264 MB)\n"
    "  --audio-ctx N  encoder positions (default 1500; fewer makes a short first window fail)\n";

}  // namespace

int main(int argc, char** argv) {
  talvoris::tools::WhisperModelShape shape = talvoris::tools::WhisperModelShape::tiny();
  std::vector<std::string_view> positional;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--small") {
      // Keeps an --audio-ctx value given before --small; a later --audio-ctx still overrides it.
      int audio_ctx = shape.audio_ctx;
      shape = talvoris::tools::WhisperModelShape::small();
      shape.audio_ctx = audio_ctx;
    } else if (arg == "--audio-ctx" && i + 1 < argc) {
      std::string_view value = argv[++i];
      auto [end, error] =
          std::from_chars(value.data(), value.data() + value.size(), shape.audio_ctx);
      // Rejects non-numeric text, characters after the number, and counts below one.
      if (error != std::errc() || end != value.data() + value.size() || shape.audio_ctx < 1) {
        std::cerr << kUsage;
        return 2;
      }
    } else {
      positional.push_back(arg);
    }
  }
  // Exactly a file path and a sentence must remain, in that order.
  if (positional.size() != 2) {
    std::cerr << kUsage;
    return 2;
  }
  // A non-empty result is a reason for failure, reported with exit status 1.
  std::string failure = talvoris::tools::write_sentence_model(positional[0], shape, positional[1]);
  if (!failure.empty()) {
    std::cerr << "make-whisper-test-model: " << failure << "\n";
    return 1;
  }
  return 0;
}
