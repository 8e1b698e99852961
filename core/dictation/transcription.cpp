/*
 * Serves three dictation commands over the shared DictationServices. transcribe turns the request
 * body into speech, zeroes the raw body and runs the recogniser from ensure_model under a
 * cancellation token tied to the shared generation counter. speed_test sends fixed noise through
 * the same recogniser under a counter of its own and reports the elapsed clock time.
 * support_report hands the thread counts and system info to the log's report.
 */
#include "dictation/transcription.h"

#include <thread>

#include "commands/error_codes.h"
#include "dictation/audio_input.h"
#include "dictation/custom_model.h"
#include "dictation/model_slot.h"
#include "dictation/recognition.h"

namespace talvoris::dictation {
namespace {

constexpr std::size_t kNoiseSamples = 80'000;
constexpr double kNoiseSeconds = 5.0;

// hardware_concurrency gives 0 when the count is unknown; the tests expect recognition_threads to
// map 0 to 2 and 64 to 4.
int threads_here() { return recognition_threads(std::thread::hardware_concurrency()); }

bool raised_by_recognition(std::string_view code) {
  return code == code::dictation || code == code::dictation_slow || code == code::cancelled;
}

}  // namespace

Result<Json> transcribe(DictationServices& services, const Request& request) {
  // Pairs the shared counter with its value now, so a dictation_cancel that runs during this
  // request can stop it while a later request starts from a fresh value.
  const Cancellation cancellation{services.state.generation, services.state.generation.load()};
  auto speech = speech_from_body(request.body, *request.headers);
  // Wiping before the result is checked clears the raw audio even when conversion failed.
  if (request.body != nullptr) wipe(*request.body);
  if (!speech) return speech.error();

  auto model = ensure_model(services);
  Result<std::string> text = model ? recognize(**model, speech->view(), threads_here(),
                                               cancellation, services.clock, services.log)
                                   : Result<std::string>(model.error());
  if (!text) {
    // These codes are not logged here; any other code, such as model-missing, gets one line.
    if (!raised_by_recognition(text.error().code)) {
      services.log.append("chyba pred prepisom: " + std::string(text.error().code));
    }
    return text.error();
  }
  return Json(std::move(*text));
}

std::vector<float> quiet_noise() {
  std::vector<float> noise(kNoiseSamples);
  std::uint32_t x = 12345;
  for (float& sample : noise) {
    x = x * 1103515245u + 12345u;
    sample = (static_cast<float>(x >> 16) * (1.0f / 32768.0f) - 1.0f) * 0.02f;
  }
  return noise;
}

Result<Json> speed_test(DictationServices& services) {
  auto model = ensure_model(services);
  if (!model) return model.error();
  const std::vector<float> noise = quiet_noise();
  const int threads = threads_here();
  // Nothing else holds this counter, so dictation_cancel cannot stop the benchmark.
  const std::atomic<std::uint64_t> own_generation{0};
  const auto started = services.clock.monotonic();
  (void)recognize(**model, noise, threads, Cancellation{own_generation, 0}, services.clock,
                  services.log);
  const std::chrono::duration<double> elapsed = services.clock.monotonic() - started;

  Json result = Json::object();
  result["audioSeconds"] = kNoiseSeconds;
  result["seconds"] = elapsed.count();
  result["threads"] = threads;
  result["system"] = system_info();
  result["model"] = kind_name(selected_kind(services));
  return result;
}

std::string support_report(const DictationServices& services) {
  return services.log.report(threads_here(), std::thread::hardware_concurrency(), system_info());
}

}  // namespace talvoris::dictation
