#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "commands/error.h"

struct whisper_context;

namespace talvoris::dictation {

// A whisper.cpp model in memory. Transcriptions share it and each makes its
// own recogniser state, so it stays alive as long as any of them holds it.
class SpeechModel {
 public:
  // Loads a model file that has passed its digest or stamp check: whisper.cpp
  // does not guard against malformed files. The error carries the library's
  // reason; its own log messages are kept for the dictation log.
  static Result<std::shared_ptr<SpeechModel>> load(const std::filesystem::path& checked_file);

  SpeechModel(const SpeechModel&) = delete;
  SpeechModel& operator=(const SpeechModel&) = delete;
  ~SpeechModel();

  whisper_context* context() const { return context_; }

 private:
  explicit SpeechModel(whisper_context* context) : context_(context) {}
  whisper_context* context_;
};

// whisper.cpp's list of the processor features it uses ("AVX2 = 1" …). The
// library rebuilds a shared static string on every call, so it is read once.
const std::string& system_info();

}  // namespace talvoris::dictation
