/*
 * Tests the dictation audio input: how the sample-rate header is read, which error each bad body
 * gets and in what order the checks fire, how PCM bytes become floats, and how both resampling
 * directions compute their outputs.
 */
#include "dictation/audio_input.h"

#include <gtest/gtest.h>

#include "commands/error_codes.h"

namespace talvoris::dictation {
namespace {

std::map<std::string, std::string> rate_header(std::string value) {
  return {{"x-sample-rate", value}};
}

TEST(AudioInput, SampleRateHeader) {
  // Only digits, with an optional "+", that fit in 32 bits are taken; spaces, a minus sign,
  // overflow and a DEL byte all fall back to 16000.
  const std::pair<std::optional<std::string>, std::uint32_t> cases[] = {
      {std::nullopt, 16000}, {"48000", 48000},
      {"+44100", 44100},     {"abc", 16000},
      {"", 16000},           {" 8000", 16000},
      {"8000 ", 16000},      {"-8000", 16000},
      {"4294967296", 16000}, {"4294967295", 4294967295u},
      {"16000\x7f", 16000},
  };
  for (const auto& [header, rate] : cases) {
    auto headers = header ? rate_header(*header) : std::map<std::string, std::string>{};
    EXPECT_EQ(sample_rate_from(headers), rate) << header.value_or("(none)");
  }
}

struct CheckCase {
  const char* what;
  std::optional<std::size_t> body_bytes;  // none: not a raw body
  std::optional<std::string> rate;
  std::string expected;  // "ok" or the message
};

TEST(AudioInput, ChecksInTheirOrder) {
  // Cases sit on both sides of each limit: 8000 and 192000 pass, 7999 and 192001 fail; ten minutes
  // at 8 kHz is 9,600,000 bytes, and one sample more is refused.
  const CheckCase cases[] = {
      {"JSON body", std::nullopt, std::nullopt, "Zvuk prišiel v nesprávnom tvare."},
      {"rate below", 100, "7999", "Nepodporovaná vzorkovacia frekvencia zvuku."},
      {"rate above", 100, "192001", "Nepodporovaná vzorkovacia frekvencia zvuku."},
      {"lowest rate", 100, "8000", "ok"},
      {"highest rate", 100, "192000", "ok"},
      {"unparsable rate means 16 kHz", 100, "abc", "ok"},
      {"ten minutes", 2 * 600 * 8000, "8000", "ok"},
      {"one sample more", 2 * (600 * 8000 + 1), "8000",
       "Diktovanie je príliš dlhé – nahrajte ho po častiach (najviac 10 minút)."},
      // The length is checked before the odd byte, the rate before both.
      {"too long and odd", 2 * (600 * 8000 + 1) + 1, "8000",
       "Diktovanie je príliš dlhé – nahrajte ho po častiach (najviac 10 minút)."},
      {"odd and bad rate", 3, "7999", "Nepodporovaná vzorkovacia frekvencia zvuku."},
      {"odd", 3, std::nullopt, "Neúplný zvuk (nepárny počet bajtov)."},
      {"empty", 0, std::nullopt, "ok"},
  };
  for (const CheckCase& c : cases) {
    std::optional<std::vector<std::uint8_t>> body;
    // A zero-filled body of the given size; with no size a null pointer is passed, as for a JSON
    // body.
    if (c.body_bytes) body.emplace(*c.body_bytes, 0);
    auto headers = c.rate ? rate_header(*c.rate) : std::map<std::string, std::string>{};
    auto speech = speech_from_body(body ? &*body : nullptr, headers);
    if (c.expected == "ok") {
      EXPECT_TRUE(speech) << c.what;
    } else {
      ASSERT_FALSE(speech) << c.what;
      EXPECT_EQ(speech.error().code, code::dictation) << c.what;
      EXPECT_EQ(speech.error().message, c.expected) << c.what;
    }
  }
}

TEST(AudioInput, SixteenBitLittleEndianToFloats) {
  // Four samples, low byte first: 0x8000 is the most negative value, 0x7fff the largest, 0x4000
  // half scale and 0xffff one step below zero.
  std::vector<std::uint8_t> body{0x00, 0x80, 0xff, 0x7f, 0x00, 0x40, 0xff, 0xff};
  auto speech = speech_from_body(&body, {});
  ASSERT_TRUE(speech);
  std::vector<float> samples(speech->view().begin(), speech->view().end());
  EXPECT_EQ(samples, (std::vector<float>{-1.0f, 32767.0f / 32768.0f, 0.5f, -1.0f / 32768.0f}));
}

TEST(AudioInput, DownsamplingAveragesTheCoveredInputs) {
  std::vector<float> input(48'000);
  for (std::size_t i = 0; i < input.size(); ++i)
    input[i] = static_cast<float>(i % 3);  // 0 1 2 0 1 2 …
  // At 48 kHz each output averages exactly three inputs, one each of 0, 1 and 2, so all 16,000
  // outputs equal 1.
  std::vector<float> output = to_recognition_rate(input, 48'000);
  ASSERT_EQ(output.size(), 16'000u);
  for (float sample : output) ASSERT_FLOAT_EQ(sample, 1.0f);

  // 44.1 kHz: windows of two or three inputs, never empty.
  std::vector<float> ramp(441);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i);
  // With ratio 2.75625, output i averages inputs from floor(2.75625·i) to below
  // floor(2.75625·(i+1)), so 441 inputs give 160 outputs.
  std::vector<float> reduced = to_recognition_rate(ramp, 44'100);
  ASSERT_EQ(reduced.size(), 160u);
  EXPECT_FLOAT_EQ(reduced[0], 0.5f);      // inputs 0 and 1
  EXPECT_FLOAT_EQ(reduced[1], 3.0f);      // inputs 2, 3 and 4
  EXPECT_FLOAT_EQ(reduced[159], 439.0f);  // inputs 438, 439 and 440
}

TEST(AudioInput, UpsamplingInterpolates) {
  std::vector<float> input{0.0f, 1.0f, 3.0f, 5.0f};
  // At 8 kHz the ratio is 0.5: output 7 starts at input 3 with weight 0.5, but with no input 4 it
  // keeps 5.
  std::vector<float> output = to_recognition_rate(input, 8'000);
  // Twice as long; odd outputs halfway between neighbours, the last one
  // beyond the final input holds it.
  EXPECT_EQ(output, (std::vector<float>{0.0f, 0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 5.0f}));
}

}  // namespace
}  // namespace talvoris::dictation
