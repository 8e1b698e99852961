// dictation_transcribe of 5 s and 15 s of audio on a model with the small
// model's layout, beside whisper.cpp's own command-line program run on the
// same audio with the same parameters. The peer's time excludes its model
// loading (ours is loaded once beforehand), so the ratio shows what the
// command layer, the checks, the resampling and the clean-up add.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <thread>

#include "dictation/recognition.h"
#include "dictation/testing/dictation_harness.h"
#include "whisper_test_model/whisper_test_model.h"

// Passed to posix_spawn so whisper-cli runs with this process's environment.
extern char** environ;

namespace {

using namespace talvoris;
using namespace talvoris::dictation;

// About as many words as a therapist says in five seconds.
constexpr std::string_view kSentence =
    " Klientka dnes prišla pokojnejšia, hovorila o práci a o tom, ako sa jej spí.";

// A 220 Hz tone at 16 kHz whose amplitude swings between 0.2 and 1.0 of 6000 three times a second,
// staying well inside int16; 5 seconds gives 80000 samples.
std::vector<std::int16_t> speech_like(std::size_t samples) {
  std::vector<std::int16_t> out(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    double t = static_cast<double>(i) / 16'000.0;
    out[i] = static_cast<std::int16_t>(6000 * std::sin(2 * M_PI * 220 * t) *
                                       (0.6 + 0.4 * std::sin(2 * M_PI * 3 * t)));
  }
  return out;
}

// Each sample becomes two bytes, low byte first, so 80000 samples make a 160000-byte body.
std::vector<std::uint8_t> as_body(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> body;
  for (std::int16_t sample : samples) {
    body.push_back(static_cast<std::uint8_t>(sample & 0xff));
    body.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xff));
  }
  return body;
}

// A 44-byte PCM header followed by the samples; the RIFF size counts everything after its first 8
// bytes, hence 36 + data bytes. Byte rate is 16000 samples times 2 bytes, and a mono 16-bit frame
// is 2 bytes.
void write_wav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples) {
  auto u32 = [](std::ofstream& out, std::uint32_t v) {
    out.write(reinterpret_cast<const char*>(&v), 4);
  };
  auto u16 = [](std::ofstream& out, std::uint16_t v) {
    out.write(reinterpret_cast<const char*>(&v), 2);
  };
  std::ofstream out(file, std::ios::binary);
  auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out << "RIFF";
  u32(out, 36 + data_bytes);
  out << "WAVEfmt ";
  u32(out, 16);
  u16(out, 1);       // PCM
  u16(out, 1);       // mono
  u32(out, 16'000);  // sample rate
  u32(out, 32'000);  // byte rate
  u16(out, 2);       // block align
  u16(out, 16);      // bits per sample
  out << "data";
  u32(out, data_bytes);
  out.write(reinterpret_cast<const char*>(samples.data()), data_bytes);
}

// Runs whisper-cli once; its recognition time in ms (total minus loading),
// or a negative value when it failed.
double whisper_cli_ms(const std::filesystem::path& model, const std::filesystem::path& wav,
                      int threads, int audio_ctx) {
  // The thread count and audio context are passed in so the peer does the same work as our call.
  std::vector<std::string> args = {TALVORIS_WHISPER_CLI,
                                   "-m",
                                   model.string(),
                                   "-f",
                                   wav.string(),
                                   "-l",
                                   "sk",
                                   "-t",
                                   std::to_string(threads),
                                   "-ac",
                                   std::to_string(audio_ctx),
                                   "-bs",
                                   "1",
                                   "-bo",
                                   "1",
                                   "-nf",
                                   "-nt",
                                   "-mc",
                                   "0",
                                   "-sns",
                                   "-ng",
                                   "-nfa"};
  // argv points into the strings of args, which must outlive the spawn; posix_spawn needs the
  // closing null.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stderr, where the timings are printed, goes into the pipe; stdout is discarded and
  // the child does not keep the read end.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  pid_t child = 0;
  int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  std::string log;
  char buffer[4096];
  // The whole log is read before waiting, so the child cannot stall on a full pipe.
  for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    log.append(buffer, static_cast<std::size_t>(got));
  ::close(pipe_fds[0]);
  int status = 0;
  // A failed spawn is checked first, so waitpid is never called on an unset child.
  if (spawned != 0 || ::waitpid(child, &status, 0) < 0 || status != 0) return -1;
  std::smatch load;
  std::smatch total;
  // Recognition time is total minus loading: a log with total 900 ms and load 300 ms gives 600.
  if (!std::regex_search(log, load, std::regex(R"(load time =\s+([0-9.]+) ms)")) ||
      !std::regex_search(log, total, std::regex(R"(total time =\s+([0-9.]+) ms)"))) {
    return -1;
  }
  return std::stod(total[1]) - std::stod(load[1]);
}

// Writes a model with the small layout that always yields kSentence, installs it, and runs
// dictation_prepare so loading is never part of a timed call; any failure throws.
struct SmallModel {
  SmallModel() {
    std::string failure =
        tools::write_sentence_model(model, tools::WhisperModelShape::small(), kSentence);
    if (!failure.empty()) throw std::runtime_error(failure);
    harness.install_fast_model(model);
    if (!std::holds_alternative<Json>(harness.call("dictation_prepare"))) {
      throw std::runtime_error("the model did not load");
    }
  }

  talvoris::testing::TempFolder folder;
  // Declared after folder, so the folder already exists when this path is built from it.
  std::filesystem::path model = folder.path() / "small-layout.bin";
  dictation::testing::DictationHarness harness;
};

// Built once, on first use, and shared by the 5 s and 15 s runs.
SmallModel& small_model() {
  static SmallModel setup;
  return setup;
}

void BM_TranscribeBesideWhisperCli(benchmark::State& state) {
  SmallModel& setup = small_model();
  const auto samples = speech_like(static_cast<std::size_t>(state.range(0)) * 16'000);
  const std::filesystem::path wav = setup.folder.path() / "chunk.wav";
  write_wav(wav, samples);
  const int threads = recognition_threads(std::thread::hardware_concurrency());
  // The same thread count and first window that dictation chooses for this length, handed to
  // whisper-cli.
  const int window = first_window(samples.size());

  double ours_ms = 0;
  double peer_ms = 0;
  // Only our call sets the iteration time; the peer's time is summed on the side.
  for (auto _ : state) {
    auto started = std::chrono::steady_clock::now();
    Outcome outcome = setup.harness.transcribe(as_body(samples));
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    auto* text = std::get_if<Json>(&outcome);
    // kSentence starts with a space; the transcript is expected without it.
    if (text == nullptr || *text != kSentence.substr(1)) {
      state.SkipWithError("dictation_transcribe did not return the model's sentence");
      return;
    }
    state.SetIterationTime(took.count());
    ours_ms += took.count() * 1000;
    double peer = whisper_cli_ms(setup.model, wav, threads, window);
    if (peer < 0) {
      state.SkipWithError("whisper-cli failed");
      return;
    }
    peer_ms += peer;
  }
  // The peer's mean per iteration; the ratio divides summed times, so 1.2 means our call took 20 %
  // longer.
  state.counters["whisper_cli_ms"] = peer_ms / static_cast<double>(state.iterations());
  state.counters["ratio"] = ours_ms / peer_ms;
  state.counters["threads"] = threads;
}
// Three timed iterations each for 5 and 15 seconds of audio, reported in milliseconds.
BENCHMARK(BM_TranscribeBesideWhisperCli)
    ->ArgName("seconds")
    ->Arg(5)
    ->Arg(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
