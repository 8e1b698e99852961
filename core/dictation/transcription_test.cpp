/*
 * Runs transcription end to end through a DictationHarness with a fast test model that answers
 * kCleanSentence to a generated tone. The tests cover rates, lengths and their log lines, the
 * shortest accepted audio, request checks with their Slovak messages, a retry after a rejected
 * window, cancellation, a passed deadline and a missing model. Further tests cover the wiped body,
 * the host's Base64 transport, the benchmark, the noise generator, thread counts, error-code
 * parsing and masking in the support report.
 */
#include "dictation/transcription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "dictation/recognition.h"
#include "dictation/testing/dictation_harness.h"
#include "dictation/testing/test_models.h"
#include "encoding/base64.h"
#include "host_session.h"
#include "testing/outcomes.h"

namespace talvoris::dictation {
namespace {

using talvoris::testing::code_of;
using talvoris::testing::message_of;
using testing::kCleanSentence;
using testing::TestModels;

// A 440 Hz tone as 16-bit little-endian PCM: speech-like enough for a model
// that hears every input the same way.
std::vector<std::uint8_t> tone(std::size_t samples, std::uint32_t rate = 16'000) {
  std::vector<std::uint8_t> body;
  body.reserve(samples * 2);
  for (std::size_t i = 0; i < samples; ++i) {
    auto value =
        static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / rate));
    // Low byte first; an amplitude of 8000 keeps every sample well inside int16_t.
    body.push_back(static_cast<std::uint8_t>(value & 0xff));
    body.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
  }
  return body;
}

// A string result comes back as it is, anything else as "(code) message", so a failed expectation
// shows the error.
std::string text_of(const Outcome& outcome) {
  auto* json = std::get_if<Json>(&outcome);
  return json && json->is_string() ? json->get<std::string>()
                                   : "(" + code_of(outcome) + ") " + message_of(outcome);
}

class TranscriptionTest : public ::testing::Test {
 protected:
  void SetUp() override { harness.install_fast_model(TestModels::sentence()); }

  testing::DictationHarness harness;
};

TEST_F(TranscriptionTest, TheSentenceModelAtSeveralLengthsAndRates) {
  struct Case {
    double seconds;
    std::uint32_t rate;
    std::string_view logged;
  };
  // Each case pairs a length and rate with the start of the log line it must produce; only the
  // 15-second case logs a window other than 500.
  const Case cases[] = {
      {1, 16'000, "prepis 1.0 s · okno 500 · vlákna "},
      {5, 16'000, "prepis 5.0 s · okno 500 · vlákna "},
      {15, 16'000, "prepis 15.0 s · okno 814 · vlákna "},
      {5, 48'000, "prepis 5.0 s · okno 500 · vlákna "},
      {2, 8'000, "prepis 2.0 s · okno 500 · vlákna "},
  };
  for (const Case& c : cases) {
    // For example, 2 s at 8,000 Hz gives 16,000 samples, or 32,000 bytes.
    auto samples = static_cast<std::size_t>(c.seconds * c.rate);
    Outcome outcome = harness.transcribe(tone(samples, c.rate), std::to_string(c.rate));
    EXPECT_EQ(text_of(outcome), kCleanSentence) << c.seconds << " s at " << c.rate;
    EXPECT_NE(harness.log_text().find(c.logged), std::string::npos) << c.logged;
  }
  std::string log = harness.log_text();
  // kCleanSentence, "Dobrý deň. Ako sa máte?", has 23 characters, so only the count reaches the
  // log.
  EXPECT_NE(log.find(" ms · 23 znakov\n"), std::string::npos) << log;
  // The log may say how long and how much, never the recognised words.
  EXPECT_EQ(log.find("Dobr"), std::string::npos) << "recognised text in the log";
}

TEST_F(TranscriptionTest, TooLittleAudioGivesNoTextAndNoRecognition) {
  // At tone's default 16 kHz, 3,999 samples are just under a quarter second and give empty text
  // without a recognition line in the log, while 4,000 are recognised.
  EXPECT_EQ(text_of(harness.transcribe(tone(3'999))), "");
  EXPECT_EQ(harness.log_text().find("prepis"), std::string::npos);
  EXPECT_EQ(text_of(harness.transcribe(tone(4'000))), kCleanSentence);
}

TEST_F(TranscriptionTest, RequestChecksAnswerInSlovak) {
  // Every request check answers with the code "dictation". The last body holds 600 × 8,000 + 1
  // samples of 2 bytes, one sample past ten minutes at 8 kHz.
  const std::pair<Outcome, std::string> cases[] = {
      {harness.start("dictation_transcribe").get(), "Zvuk prišiel v nesprávnom tvare."},
      {harness.transcribe(std::vector<std::uint8_t>(9, 0)), "Neúplný zvuk (nepárny počet bajtov)."},
      {harness.transcribe(tone(100), "7999"), "Nepodporovaná vzorkovacia frekvencia zvuku."},
      {harness.transcribe(std::vector<std::uint8_t>(2 * (600 * 8'000 + 1)), "8000"),
       "Diktovanie je príliš dlhé – nahrajte ho po častiach (najviac 10 minút)."},
  };
  for (const auto& [outcome, message] : cases) {
    EXPECT_EQ(code_of(outcome), "dictation");
    EXPECT_EQ(message_of(outcome), message);
  }
}

TEST_F(TranscriptionTest, AShortWindowTheModelCannotTakeIsRetriedWithTheFullOne) {
  // This model refuses the window of 500 with error -5, after which the log must show a second
  // attempt with window 0.
  harness.install_fast_model(TestModels::short_window());
  EXPECT_EQ(text_of(harness.transcribe(tone(5 * 16'000))), kCleanSentence);
  std::string log = harness.log_text();
  EXPECT_NE(log.find("prepis 5.0 s · okno 500 · vlákna "), std::string::npos) << log;
  EXPECT_NE(log.find(" · CHYBA whisper -5 po "), std::string::npos) << log;
  EXPECT_NE(log.find("audio_ctx is larger than the maximum allowed (500 > 64)"), std::string::npos)
      << log;
  EXPECT_NE(log.find("prepis 5.0 s · okno 0 · vlákna "), std::string::npos) << log;
}

TEST_F(TranscriptionTest, CancelStopsARunningRecognitionOnly) {
  ASSERT_EQ(code_of(harness.call("dictation_prepare")), "ok");
  // The user presses cancel just as the recognition looks at the clock.
  harness.clock().on_next_reading([this] { (void)harness.call("dictation_cancel"); });
  Outcome cancelled = harness.transcribe(tone(5 * 16'000));
  EXPECT_EQ(code_of(cancelled), "cancelled");
  EXPECT_EQ(message_of(cancelled), "Prepis je zrušený.");
  EXPECT_NE(harness.log_text().find("prepis 5.0 s · okno 500 · zrušený po "), std::string::npos);

  // The cancel stopped only that run, so the next request is recognised as usual.
  EXPECT_EQ(text_of(harness.transcribe(tone(5 * 16'000))), kCleanSentence);
}

TEST_F(TranscriptionTest, APassedDeadlineStopsTheRecognition) {
  ASSERT_EQ(code_of(harness.call("dictation_prepare")), "ok");
  // Each reading moves the clock ten minutes, so the recogniser finds its deadline passed.
  harness.clock().advance_on_each_reading(std::chrono::minutes(10));
  Outcome slow = harness.transcribe(tone(5 * 16'000));
  EXPECT_EQ(code_of(slow), "dictation-slow");
  EXPECT_EQ(message_of(slow),
            "Prepis trval neobvykle dlho a zastavil sa. Skúste to znova; ak sa to opakuje, napíšte "
            "nám cez "
            "Pomocník › Podpora.");
  EXPECT_NE(harness.log_text().find("prepis 5.0 s · okno 500 · príliš dlho ("), std::string::npos);
}

TEST_F(TranscriptionTest, AModelErrorIsLoggedBeforeTranscription) {
  // Without the model file ensure_model fails, and transcribe logs the code before any recognition
  // starts.
  std::filesystem::remove(harness.folder().model(harness.fast_entry()));
  EXPECT_EQ(code_of(harness.transcribe(tone(16'000))), "model-missing");
  EXPECT_NE(harness.log_text().find(" UTC  chyba pred prepisom: model-missing\n"),
            std::string::npos);
}

TEST_F(TranscriptionTest, TheRawBodyIsWipedAfterUse) {
  std::vector<std::uint8_t> body = tone(16'000);
  std::map<std::string, std::string> headers;
  // Calling transcribe directly keeps the body in the test's hands, so its bytes can be checked
  // afterwards.
  Result<Json> text =
      transcribe(harness.services(), Request{Args(Json::object()), &body, &headers});
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, kCleanSentence);
  EXPECT_TRUE(std::all_of(body.begin(), body.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(TranscriptionTest, TheHostCarriesTheBodyAsBase64) {
  std::ostringstream out;
  host::LineWriter writer(out);
  host::HostSession session(harness.dispatcher(), writer);
  // 48,000 samples at 48 kHz is one second of audio, carried as body_b64 with the rate in the
  // headers.
  session.handle_line(R"({"id":7,"cmd":"dictation_transcribe","body_b64":")" +
                      base64_encode(tone(48'000, 48'000)) +
                      R"(","headers":{"X-Sample-Rate":"48000"}})");
  harness.wait_idle();
  EXPECT_EQ(out.str(), R"({"id":7,"ok":"Dobrý deň. Ako sa máte?"})"
                       "\n");
}

TEST_F(TranscriptionTest, SpeedTestIgnoresCancelAndReportsTheMachine) {
  // Each reading moves the clock 1 µs, so the measured time is above zero. The cancel hook fires
  // during the benchmark, which must still finish with "ok".
  harness.clock().advance_on_each_reading(std::chrono::microseconds(1));
  harness.clock().on_next_reading([this] { (void)harness.call("dictation_cancel"); });
  Outcome outcome = harness.call("dictation_benchmark");
  ASSERT_EQ(code_of(outcome), "ok") << message_of(outcome);
  Json result = std::get<Json>(outcome);
  std::vector<std::string> keys;
  for (const auto& [key, value] : result.items()) keys.push_back(key);
  // The keys must come in this order.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"audioSeconds", "seconds", "threads", "system", "model"}));
  EXPECT_EQ(result["audioSeconds"], 5.0);
  EXPECT_GT(result["seconds"].get<double>(), 0.0);
  EXPECT_EQ(result["threads"], recognition_threads(std::thread::hardware_concurrency()));
  EXPECT_NE(result["system"].get<std::string>().find("AVX2 = "), std::string::npos);
  EXPECT_EQ(result["model"], "fast");
  EXPECT_NE(harness.log_text().find("prepis 5.0 s · okno 500 · vlákna "), std::string::npos);
}

TEST(SpeedTestNoise, FollowsTheGenerator) {
  std::vector<float> noise = quiet_noise();
  ASSERT_EQ(noise.size(), 80'000u);
  // x1 = 12345 × 1103515245 + 12345 mod 2^32 = 3554416254; x1 >> 16 = 54236.
  EXPECT_FLOAT_EQ(noise[0], (54236.0f / 32768.0f - 1.0f) * 0.02f);
  EXPECT_TRUE(
      std::all_of(noise.begin(), noise.end(), [](float s) { return std::fabs(s) <= 0.02f; }));
}

TEST(Recognition, ThreadsAndErrorCodes) {
  // Pairs of processor count and expected recognition threads, including 0 for an unknown count.
  const std::pair<unsigned, int> threads[] = {{0, 2}, {1, 1}, {2, 1}, {3, 1},
                                              {4, 2}, {7, 3}, {8, 4}, {64, 4}};
  for (auto [processors, expected] : threads)
    EXPECT_EQ(recognition_threads(processors), expected) << processors;

  // The expected values take the number after the last "code:", trimmed; text without one comes
  // back whole.
  EXPECT_EQ(error_code_text("whisper_full_with_state zlyhal, code: -5"), "-5");
  EXPECT_EQ(error_code_text("code: 1, inner code:  7 "), "7");
  EXPECT_EQ(error_code_text("bad_alloc"), "bad_alloc");
}

TEST_F(TranscriptionTest, SupportReportAndInterfaceLines) {
  // A quoted name followed by 400 characters checks both masking and the length limit.
  std::string line = "okno: pacientka „Jana Nováková“ " + std::string(400, 'x');
  EXPECT_EQ(code_of(harness.call("dictation_log", talvoris::testing::args({{"line", line}}))),
            "ok");
  std::string report = std::get<Json>(harness.call("dictation_log_read")).get<std::string>();
  EXPECT_TRUE(report.starts_with("Talvoris 0.6.2 · diktovanie · vlákna ")) << report;
  EXPECT_NE(report.find("\n---\n"), std::string::npos);
  // The quoted name must not reach the report.
  EXPECT_EQ(report.find("Jana"), std::string::npos);
  // Masked first, then cut to 300 characters ("okno: pacientka „…“ " is 20).
  EXPECT_TRUE(report.ends_with(" UTC  okno: okno: pacientka „…“ " + std::string(280, 'x')))
      << report;
}

}  // namespace
}  // namespace talvoris::dictation
