/*
 * Loads a whisper.cpp model file into a context that holds no recogniser state, using parameters
 * that keep it on the CPU with DTW token timestamps off. The SpeechModel that owns the context
 * frees it when the model is destroyed. It also caches the library's processor feature string.
 */
#include "dictation/speech_model.h"

#include <whisper.h>

#include <exception>

#include "commands/error_codes.h"

namespace talvoris::dictation {
namespace {

constexpr std::size_t kDtwMemory = 128u * 1024 * 1024;

whisper_context_params context_params() {
  whisper_context_params params = whisper_context_default_params();
  // Each field is set explicitly, so the model runs on the CPU without flash attention whatever
  // the library defaults are.
  params.use_gpu = false;
  params.flash_attn = false;
  params.gpu_device = 0;
  params.dtw_token_timestamps = false;
  params.dtw_aheads_preset = WHISPER_AHEADS_NONE;
  params.dtw_n_top = -1;
  params.dtw_aheads = {0, nullptr};
  params.dtw_mem_size = kDtwMemory;
  return params;
}

}  // namespace

Result<std::shared_ptr<SpeechModel>> SpeechModel::load(const std::filesystem::path& checked_file) {
  whisper_context* context = nullptr;
  try {
    // The no_state variant loads only the weights, leaving recogniser state to each transcription.
    context = whisper_init_from_file_with_params_no_state(checked_file.c_str(), context_params());
  } catch (const std::exception& failure) {
    return Error{code::model, failure.what()};
  }
  if (context == nullptr) return Error{code::model, "whisper.cpp súbor neprijal"};
  // Plain new because the constructor is private, which std::make_shared cannot reach.
  return std::shared_ptr<SpeechModel>(new SpeechModel(context));
}

SpeechModel::~SpeechModel() { whisper_free(context_); }

const std::string& system_info() {
  // A function-local static is initialised exactly once, even when several threads call this at
  // the same time.
  static const std::string info = whisper_print_system_info();
  return info;
}

}  // namespace talvoris::dictation
