#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "testing/temp_folder.h"
#include "whisper_test_model/whisper_test_model.h"

namespace talvoris::dictation::testing {

inline constexpr std::string_view kSpokenSentence = " Dobrý deň. Dobrý deň. Ako sa máte?";
inline constexpr std::string_view kCleanSentence = "Dobrý deň. Ako sa máte?";

// Tiny whisper.cpp models, written once per test program: no real model can
// be downloaded here, and these run through whisper_full in milliseconds.
class TestModels {
 public:
  // Transcribes any audio as kSpokenSentence.
  static const std::filesystem::path& sentence() { return instance().sentence_; }
  // The same with only 64 encoder positions: the shortened first window is
  // larger than that, so the first attempt fails and the second succeeds.
  static const std::filesystem::path& short_window() { return instance().short_window_; }

 private:
  TestModels() {
    write(sentence_, tools::WhisperModelShape::tiny());
    tools::WhisperModelShape small_window = tools::WhisperModelShape::tiny();
    small_window.audio_ctx = 64;
    write(short_window_, small_window);
  }

  static const TestModels& instance() {
    static const TestModels models;
    return models;
  }

  static void write(const std::filesystem::path& file, const tools::WhisperModelShape& shape) {
    std::string failure = tools::write_sentence_model(file, shape, kSpokenSentence);
    if (!failure.empty()) throw std::runtime_error(failure);
  }

  talvoris::testing::TempFolder folder_;
  std::filesystem::path sentence_ = folder_.path() / "veta.bin";
  std::filesystem::path short_window_ = folder_.path() / "kratke-okno.bin";
};

}  // namespace talvoris::dictation::testing
