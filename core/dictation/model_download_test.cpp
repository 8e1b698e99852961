/*
 * Tests the download command end to end against a loopback HTTP server, using a harness that calls
 * commands by name and records events, file-system steps and the log. The fixture gives the fast
 * entry the fixture's size and digest. Each test serves a body and calls "dictation_download". It
 * then checks the result code, the model, ".part" and stamp files, the verified bit and
 * "dictation_status".
 */
#include "dictation/model_download.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "dictation/testing/dictation_harness.h"
#include "dictation/testing/loopback_http_server.h"
#include "testing/outcomes.h"

namespace talvoris::dictation {
namespace {

namespace fs = std::filesystem;
using talvoris::testing::code_of;
using talvoris::testing::file_text;
using talvoris::testing::message_of;

// 100,000 bytes, byte i = (31 i + 7) mod 256, and its SHA-256 as Python's
// hashlib computes it. The second digest is of the same bytes with the last
// one replaced by zero.
std::string fixture_bytes(std::size_t count = 100'000) {
  std::string bytes(count, '\0');
  // Byte 0 is 7 and byte 1 is 38, so the content is not all zeros and a changed byte alters the
  // digest.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 31 + 7) % 256);
  return bytes;
}
constexpr std::string_view kFixtureDigest =
    "731620161155f68e1209f22bc34a726bf5a583f40acf23ae55684b674fdbebf2";
constexpr std::string_view kOtherDigest =
    "d8250f19ae3b84a7aabdeea561d4c4ce3d2170742bde721dde58582912d6fd2b";
// The path the fast entry is fetched from in the loopback table. The accurate entry is served at
// its own path further down.
constexpr std::string_view kPath = "/modely/rychly.bin";

class ModelDownloadTest : public ::testing::Test {
 protected:
  ModelDownloadTest() {
    // Every test starts with the fast entry matching the fixture. Tests that want a mismatch
    // change the digest or serve a different body.
    harness.fast_entry().sha256 = std::string(kFixtureDigest);
    harness.fast_entry().bytes = 100'000;
  }

  const ModelEntry& fast() { return harness.fast_entry(); }
  fs::path model_file() { return harness.folder().model(fast()); }
  fs::path part_file() { return harness.folder().download(fast()); }

  // After any failure, no ".part" file may remain and the status must show the busy flag released.
  void expect_no_download_left() {
    EXPECT_FALSE(fs::exists(part_file()));
    Json status = std::get<Json>(harness.call("dictation_status"));
    EXPECT_EQ(status["downloading"], false);
  }

  testing::LoopbackHttpServer server;
  testing::DictationHarness harness{testing::loopback_table(server.base_url())};
};

TEST_F(ModelDownloadTest, DownloadsChecksStampsAndReportsProgress) {
  server.serve(std::string(kPath), 200, fixture_bytes());
  // Before the download the status reports the selected model as missing.
  EXPECT_EQ(std::get<Json>(harness.call("dictation_status"))["model"], "missing");

  ASSERT_EQ(code_of(harness.call("dictation_download")), "ok");

  EXPECT_EQ(file_text(model_file()), fixture_bytes());
  EXPECT_FALSE(fs::exists(part_file()));
  struct stat info {};
  ASSERT_EQ(::stat(model_file().c_str(), &info), 0);
  // The modification time in nanoseconds, computed as stamp_for does. The stamp must therefore
  // read the digest, " 100000 " and this value.
  long long mtime =
      static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  EXPECT_EQ(file_text(harness.folder().stamp(fast())),
            std::string(kFixtureDigest) + " 100000 " + std::to_string(mtime));
  EXPECT_TRUE(harness.services().state.is_verified(ModelKind::fast));

  auto events = harness.events().all();
  ASSERT_FALSE(events.empty());
  // Each event except the final one needs at least 500 new bytes, which bounds the count.
  EXPECT_LE(events.size(), 201u);
  std::uint64_t last = 0;
  for (const auto& [name, payload] : events) {
    EXPECT_EQ(name, "dictation-progress");
    EXPECT_EQ(payload["total"], 100'000);
    // "done" must strictly increase and end at the full size.
    EXPECT_GT(payload["done"].get<std::uint64_t>(), last);
    last = payload["done"].get<std::uint64_t>();
  }
  EXPECT_EQ(last, 100'000u);

  // Exactly one request was made, with the product name and version as its user agent.
  EXPECT_EQ(server.user_agents(), std::vector<std::string>{"Talvoris/0.6.2"});
  EXPECT_NE(
      harness.log_text().find(" UTC  model stiahnutý a overený: KInIT Whisper Small SK (q8_0)\n"),
      std::string::npos);
  Json status = std::get<Json>(harness.call("dictation_status"));
  EXPECT_EQ(status["model"], "ready");
  EXPECT_EQ(status["downloading"], false);
}

TEST_F(ModelDownloadTest, TheModelIsOnDiskBeforeItsNameAndItsNameBeforeTheStamp) {
  server.serve(std::string(kPath), 200, fixture_bytes());
  ASSERT_EQ(code_of(harness.call("dictation_download")), "ok");
  // The model's rename is synced before the stamp is written through a temporary file, renamed and
  // synced again. The stamp therefore appears only once the model is in place.
  EXPECT_EQ(harness.files().steps(),
            (std::vector<std::string>{
                "rename ggml-whisper-small-sk-q8_0.bin.part ggml-whisper-small-sk-q8_0.bin",
                "sync modely",
                "write ggml-whisper-small-sk-q8_0.bin.overene.*.tmp",
                "rename ggml-whisper-small-sk-q8_0.bin.overene.*.tmp "
                "ggml-whisper-small-sk-q8_0.bin.overene",
                "sync modely",
            }));
}

TEST_F(ModelDownloadTest, AFailedRenameIsAPathErrorAndLeavesNothing) {
  server.serve(std::string(kPath), 200, fixture_bytes());
  // This fails the first file step, the rename of ".part". The call must report the path code and
  // leave neither file.
  harness.files().stop_at_step(0);
  Outcome outcome = harness.call("dictation_download");
  EXPECT_EQ(code_of(outcome), "path");
  expect_no_download_left();
  EXPECT_FALSE(fs::exists(model_file()));
  EXPECT_FALSE(harness.services().state.is_verified(ModelKind::fast));
}

TEST_F(ModelDownloadTest, DigestsCompareWithoutCase) {
  server.serve(std::string(kPath), 200, fixture_bytes());
  // Upper-casing the table's digest must still match the lower-case hex computed from the body.
  for (char& c : harness.fast_entry().sha256)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(code_of(harness.call("dictation_download")), "ok");
}

TEST_F(ModelDownloadTest, AWrongFileLeavesNothingAndKeepsTheEarlierModel) {
  // An earlier model file that each failing download must leave untouched.
  fs::create_directories(harness.folder().path());
  std::ofstream(model_file(), std::ios::binary) << "the model downloaded last month";

  struct Served {
    const char* what;
    std::string body;
    std::string_view digest;
    std::string message;
  };
  // The first and third cases reach the digest check after the transfer. The second is stopped in
  // on_data by the length cap, which is why its message differs.
  const Served cases[] = {
      {"another file of the right length", fixture_bytes(), kOtherDigest,
       "Stiahnutý súbor nie je očakávaný model (nesedí kontrolný súčet) – nepoužije sa."},
      {"one byte too many", fixture_bytes(100'001), kFixtureDigest,
       "Stiahnutý súbor nie je očakávaný model – nepoužije sa."},
      {"one byte too few", fixture_bytes(99'999), kFixtureDigest,
       "Stiahnutý súbor nie je očakávaný model (nesedí kontrolný súčet) – nepoužije sa."},
  };
  for (const Served& c : cases) {
    server.serve(std::string(kPath), 200, c.body);
    harness.fast_entry().sha256 = std::string(c.digest);
    Outcome outcome = harness.call("dictation_download");
    EXPECT_EQ(code_of(outcome), "model-hash") << c.what;
    EXPECT_EQ(message_of(outcome), c.message) << c.what;
    expect_no_download_left();
    EXPECT_EQ(file_text(model_file()), "the model downloaded last month") << c.what;
    EXPECT_FALSE(harness.services().state.is_verified(ModelKind::fast)) << c.what;
  }
}

TEST_F(ModelDownloadTest, NetworkFailuresNameTheCause) {
  // Nothing is served yet, so the server's 404 is named with its reason phrase.
  Outcome missing = harness.call("dictation_download");
  EXPECT_EQ(code_of(missing), "network");
  EXPECT_EQ(message_of(missing), "Model sa nepodarilo stiahnuť: 404 Not Found");

  server.serve(std::string(kPath), 503, "later");
  EXPECT_EQ(message_of(harness.call("dictation_download")),
            "Model sa nepodarilo stiahnuť: 503 Service Unavailable");

  // An address with nothing to answer. Only the message prefix is checked, because the rest is the
  // client's own text.
  testing::DictationHarness unreachable(testing::loopback_table("http://127.0.0.1:9"));
  unreachable.fast_entry().sha256 = std::string(kFixtureDigest);
  Outcome refused = unreachable.call("dictation_download");
  EXPECT_EQ(code_of(refused), "network");
  EXPECT_TRUE(message_of(refused).starts_with("Model sa nepodarilo stiahnuť: "))
      << message_of(refused);
  expect_no_download_left();
}

TEST_F(ModelDownloadTest, OnlyOneDownloadAtATimeAndCancelStopsAStalledOne) {
  server.serve_stalling(std::string(kPath), fixture_bytes(), 1'000);
  // Started without waiting, so the second download and the cancel can be issued while the first
  // one is stuck.
  auto stalled = harness.start("dictation_download");
  harness.events().wait_for_first();  // 1,000 bytes arrived, then nothing

  Outcome second = harness.call("dictation_download");
  EXPECT_EQ(code_of(second), "busy");
  EXPECT_EQ(message_of(second), "Model sa už sťahuje.");
  EXPECT_EQ(std::get<Json>(harness.call("dictation_status"))["downloading"], true);

  EXPECT_EQ(code_of(harness.call("dictation_cancel")), "ok");
  // The stalled call returns the cancel reason rather than a network failure.
  Outcome cancelled = stalled.get();
  EXPECT_EQ(code_of(cancelled), "cancelled");
  EXPECT_EQ(message_of(cancelled), "Sťahovanie je zrušené.");
  expect_no_download_left();
  EXPECT_FALSE(fs::exists(model_file()));

  // The cancel does not linger: the next download runs normally.
  server.serve(std::string(kPath), 200, fixture_bytes());
  EXPECT_EQ(code_of(harness.call("dictation_download")), "ok");
}

TEST_F(ModelDownloadTest, ASilentConnectionTimesOut) {
  // With a one-second idle limit and no bytes served at all, the client gives up and reports the
  // network code.
  harness.services().config.download_idle_timeout = std::chrono::seconds(1);
  server.serve_stalling(std::string(kPath), fixture_bytes(), 0);
  Outcome outcome = harness.call("dictation_download");
  EXPECT_EQ(code_of(outcome), "network");
  expect_no_download_left();
}

TEST_F(ModelDownloadTest, RefusesWithoutDigestOrOverPlainHttpInTheProduct) {
  server.serve(std::string(kPath), 200, fixture_bytes());
  harness.fast_entry().sha256.clear();
  Outcome no_digest = harness.call("dictation_download");
  EXPECT_EQ(code_of(no_digest), "model-hash");
  EXPECT_EQ(message_of(no_digest),
            "Pre tento model nie je nastavený kontrolný súčet – nedá sa stiahnuť ani použiť.");

  harness.fast_entry().sha256 = std::string(kFixtureDigest);
  // With plain HTTP disallowed, the loopback request is refused before it reaches the server,
  // which therefore records no user agent.
  harness.services().config.models.allow_plain_http = false;
  EXPECT_EQ(code_of(harness.call("dictation_download")), "network");
  EXPECT_TRUE(server.user_agents().empty());
  expect_no_download_left();
}

TEST_F(ModelDownloadTest, DownloadsTheAccurateModelOnlyWhenAskedFor) {
  server.serve("/modely/presny.bin", 200, fixture_bytes());
  // Here entries[0] is the accurate model, served at its own path.
  ModelEntry& accurate = harness.services().config.models.entries[0];
  accurate.sha256 = std::string(kFixtureDigest);
  accurate.bytes = 100'000;
  ASSERT_EQ(
      code_of(harness.call("dictation_download", talvoris::testing::args({{"kind", "accurate"}}))),
      "ok");
  EXPECT_TRUE(fs::exists(harness.folder().model(accurate)));
  EXPECT_FALSE(fs::exists(model_file()));
  Json status = std::get<Json>(harness.call("dictation_status"));
  // The selection is still the fast model, so the top-level status stays "missing". The accurate
  // entry is ready but not offered.
  EXPECT_EQ(status["model"], "missing");
  EXPECT_EQ(
      to_line(status["models"][0]),
      R"j({"kind":"accurate","name":"KInIT Whisper Large v3 Turbo SK (q5_0)","license":"MIT · KInIT",)j"
      R"j("bytes":100000,"ready":true,"offered":false})j");
}

}  // namespace
}  // namespace talvoris::dictation
