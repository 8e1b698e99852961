/*
 * Transcribes one chunk of 16 kHz samples with whisper.cpp, in Slovak, greedily and as a single
 * segment. recognize first tries a narrowed encoder window sized to the chunk; on a library
 * failure it retries once with the full window. Each attempt gets its own whisper state, and the
 * library's messages are cleared before the attempt and collected after it for the log. A shared
 * deadline and the cancellation are checked by whisper.cpp's abort callback during the run and
 * again afterwards, and both take precedence over the run's outcome.
 */
#include "dictation/recognition.h"

#include <whisper.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "commands/error_codes.h"
#include "dictation/dictation_messages.h"
#include "dictation/library_messages.h"
#include "dictation/text.h"
#include "dictation/transcript.h"

namespace talvoris::dictation {
namespace {

using std::chrono::milliseconds;

// Chunks under 4,000 samples (a quarter second at kRate) give empty text without running the
// model.
constexpr std::size_t kShortestSpeech = 4'000;
constexpr double kRate = 16'000.0;
constexpr int kMaxTokens = 400;
// An audio_ctx of 0 lets whisper.cpp use its full window.
constexpr int kFullWindow = 0;
// Encoder positions cover 20 ms each; short chunks need fewer of them.
constexpr std::size_t kSamplesPerPosition = 320;
constexpr std::size_t kShortestWindow = 436;
constexpr std::size_t kLongestWindow = 1436;
constexpr int kWindowMargin = 64;
// The deadline is at least this long; chunks longer than 12 seconds get ten times their length
// instead.
constexpr std::chrono::duration<double> kShortestDeadline{120.0};

struct AbortCheck {
  const Cancellation& cancellation;
  const platform::Clock& clock;
  platform::Clock::Monotonic deadline;
};

// This is whisper.cpp's abort callback. data is the AbortCheck passed in the parameters, and
// returning true stops the run once cancellation is requested or the deadline has passed.
bool should_abort(void* data) {
  auto* check = static_cast<AbortCheck*>(data);
  return check->cancellation.requested() || check->clock.monotonic() >= check->deadline;
}

using StatePtr = std::unique_ptr<whisper_state, decltype(&whisper_free_state)>;

std::string one_decimal(double value) {
  char buffer[32];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
  return std::string(buffer, end);
}

// Counts UTF-8 code points by skipping continuation bytes (those of the form 10xxxxxx): "čo" is
// three bytes but two characters.
std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

whisper_full_params recognition_params(int threads, int max_tokens, int audio_ctx,
                                       AbortCheck& abort) {
  whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
  params.greedy.best_of = 1;
  params.n_threads = threads;
  params.translate = false;
  // No context or prompt carries over between chunks, and temperature fallback is off, so each run
  // decodes only once.
  params.no_context = true;
  params.no_timestamps = true;
  params.single_segment = true;
  params.print_special = false;
  params.print_progress = false;
  params.print_realtime = false;
  params.print_timestamps = false;
  params.max_tokens = max_tokens;
  params.audio_ctx = audio_ctx;
  params.language = "sk";
  params.detect_language = false;
  params.suppress_blank = true;
  params.suppress_nst = true;
  params.temperature_inc = 0.0f;
  params.initial_prompt = nullptr;
  params.prompt_tokens = nullptr;
  params.prompt_n_tokens = 0;
  params.vad = false;
  params.abort_callback = &should_abort;
  // The AbortCheck must outlive the whisper_full call that uses these parameters.
  params.abort_callback_user_data = &abort;
  return params;
}

std::vector<std::string> segment_texts(whisper_state* state) {
  std::vector<std::string> texts;
  int count = whisper_full_n_segments_from_state(state);
  for (int i = 0; i < count; ++i) {
    const char* text = whisper_full_get_segment_text_from_state(state, i);
    // A null segment text becomes an empty string.
    texts.emplace_back(text != nullptr ? text : "");
  }
  return texts;
}

}  // namespace

// Returns half the logical processors, kept between one and four: 8 gives 4, 1 gives 1 and 16
// gives 4. A count of 0 (unknown) gives 2.
int recognition_threads(unsigned logical_processors) {
  if (logical_processors == 0) return 2;
  return static_cast<int>(std::clamp(logical_processors / 2, 1u, 4u));
}

int first_window(std::size_t samples) {
  // Rounds up to whole 20 ms positions, clamps, then adds the margin. A 2 s chunk (32,000 samples)
  // needs 100 positions, raised to 436, giving 500. A 30 s chunk needs 1500, capped at 1436, also
  // giving 1500.
  const std::size_t positions = (samples + kSamplesPerPosition - 1) / kSamplesPerPosition;
  return static_cast<int>(std::clamp(positions, kShortestWindow, kLongestWindow)) + kWindowMargin;
}

std::string error_code_text(std::string_view library_error) {
  // Keeps the trimmed text after the last "code:", e.g. "-3" from the failure message built below.
  // Text without "code:" is returned whole.
  std::size_t found = library_error.rfind("code:");
  if (found == std::string_view::npos) return std::string(library_error);
  return std::string(trim(library_error.substr(found + 5)));
}

Result<std::string> recognize(const SpeechModel& model, std::span<const float> samples, int threads,
                              const Cancellation& cancellation, const platform::Clock& clock,
                              DictationLog& log) {
  const std::size_t m = samples.size();
  if (m < kShortestSpeech) return std::string();
  const double seconds = static_cast<double>(m) / kRate;
  const std::string heard = "prepis " + one_decimal(seconds) + " s · okno ";
  // For example, a 20 s chunk may take 200 s, while a 5 s chunk gets the minimum of 120 s.
  const std::chrono::duration<double> allowed =
      std::max(kShortestDeadline, std::chrono::duration<double>(10.0 * seconds));
  AbortCheck abort{
      cancellation, clock,
      clock.monotonic() + std::chrono::duration_cast<std::chrono::nanoseconds>(allowed)};
  // Allows about ten tokens per second plus 32, capped at 400: a 2 s chunk allows 52 tokens, and
  // 37 s or longer reaches the cap.
  const int max_tokens = std::min(kMaxTokens, static_cast<int>(std::lround(10.0 * seconds + 32.0)));
  const int short_window = first_window(m);

  for (int attempt = 1;; ++attempt) {
    const int audio_ctx = attempt == 1 ? short_window : kFullWindow;
    const std::string window = heard + std::to_string(audio_ctx);
    const auto started = clock.monotonic();
    // Drops messages from earlier calls so that take() below returns only this attempt's messages.
    library_messages::clear();

    std::string failure;
    StatePtr state(nullptr, &whisper_free_state);
    try {
      state.reset(whisper_init_state(model.context()));
    } catch (const std::exception& error) {
      failure = error.what();
    }
    // A missing state is not retried: its failure is logged and returned at once.
    if (!state) {
      if (failure.empty()) failure = "whisper_init_state vrátil prázdny stav";
      log.append(window + " · stav whisperu sa nevytvoril: " + failure +
                 " · whisper.cpp: " + library_messages::take());
      return Error{code::dictation, std::string(message::kNoRecognizerState)};
    }

    whisper_full_params params = recognition_params(threads, max_tokens, audio_ctx, abort);
    int status = -1;
    try {
      status = whisper_full_with_state(model.context(), state.get(), params, samples.data(),
                                       static_cast<int>(m));
      if (status != 0) failure = "whisper_full_with_state zlyhal, code: " + std::to_string(status);
    } catch (const std::exception& error) {
      failure = error.what();
    }
    const auto elapsed =
        std::chrono::duration_cast<milliseconds>(clock.monotonic() - started).count();
    std::string captured = library_messages::take();
    std::string suffix = captured.empty() ? "" : " · whisper.cpp: " + captured;

    // Checked before the result, so a run stopped by the abort callback is reported as cancelled
    // or too slow rather than as a library failure.
    if (cancellation.requested()) {
      log.append(window + " · zrušený po " + std::to_string(elapsed) + " ms" + suffix);
      return Error{code::cancelled, std::string(message::kTranscriptionCancelled)};
    }
    if (clock.monotonic() >= abort.deadline) {
      log.append(window + " · príliš dlho (" + std::to_string(elapsed) + " ms)" + suffix);
      return Error{code::dictation_slow, std::string(message::kTooSlow)};
    }
    if (failure.empty()) {
      std::string text = clean_transcript(segment_texts(state.get()));
      log.append(window + " · vlákna " + std::to_string(threads) + " · " + std::to_string(elapsed) +
                 " ms · " + std::to_string(characters(text)) + " znakov" + suffix);
      return text;
    }
    std::string code_text = error_code_text(failure);
    log.append(window + " · vlákna " + std::to_string(threads) + " · CHYBA whisper " + code_text +
               " po " + std::to_string(elapsed) + " ms" + suffix);
    // The first failure falls through to a second attempt with the full window; a second failure
    // is returned with its code.
    if (attempt == 2) return Error{code::dictation, message::chunk_failed(code_text)};
  }
}

}  // namespace talvoris::dictation
