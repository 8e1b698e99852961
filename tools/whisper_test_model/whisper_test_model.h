#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace talvoris::tools {

// Weight storage of the matrices: F16 like a converted model, or Q8_0 like the
// quantised models people actually download.
enum class MatrixType { f16, q8_0 };

// The hyper-parameters that decide a model's size and speed. Everything the
// loader insists on (vocabulary size, mel bands, F16 convolutions) is fixed.
struct WhisperModelShape {
  int audio_ctx = 1500;
  int state = 64;
  int heads = 1;
  int audio_layers = 1;
  int text_ctx = 448;
  int text_layers = 1;
  MatrixType matrices = MatrixType::f16;

  // A few MB; loads and runs in a fraction of a second.
  static WhisperModelShape tiny() { return {}; }
  // The layout of the small multilingual model, quantised to Q8_0.
  static WhisperModelShape small() { return {1500, 768, 12, 12, 448, 12, MatrixType::q8_0}; }
};

// Writes a whisper.cpp model file that transcribes any audio as `sentence`.
// Each word with its leading space becomes one token; the decoder steps from
// token to token because attention contributes nothing and the first text
// layer's MLP maps each token's embedding onto the next one's. Returns an
// empty string on success, else why the file could not be written.
std::string write_sentence_model(const std::filesystem::path& file, const WhisperModelShape& shape,
                                 std::string_view sentence);

}  // namespace talvoris::tools
