/*
 * Drives the model slot through the harness's commands (dictation_prepare, dictation_select,
 * dictation_delete, dictation_status) against a models folder. Results are read from each
 * outcome's code and message, from the dictation log and from the files left in the folder. Most
 * tests install the fast model from a test file first. The loader's own log lines start with
 * "model ", so their presence or absence shows whether whisper.cpp was reached.
 */
#include "dictation/model_slot.h"

#include <gtest/gtest.h>

#include "dictation/testing/dictation_harness.h"
#include "dictation/testing/test_models.h"
#include "testing/outcomes.h"

namespace talvoris::dictation {
namespace {

namespace fs = std::filesystem;
using talvoris::testing::code_of;
using talvoris::testing::message_of;
using testing::TestModels;

// The message that both a file of the wrong size and a file whose digest does not match are
// expected to give in the cases below.
constexpr std::string_view kDamaged =
    "Model na diktovanie je poškodený alebo iný – zmažte ho a stiahnite znova (Nastavenia › "
    "Diktovanie).";

// Each search restarts one character after the previous hit, so overlapping occurrences count too:
// "aa" occurs twice in "aaa".
std::size_t count_of(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The stream truncates, so any earlier content is replaced, and the bytes are written unchanged.
void write_file(const fs::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class ModelSlotTest : public ::testing::Test {
 protected:
  const ModelEntry& fast() { return harness.fast_entry(); }
  fs::path model_file() { return harness.folder().model(fast()); }

  testing::DictationHarness harness;
};

// The second prepare finds the model already in the slot, so the log shows exactly one load. The
// first prepare left a stamp that matches the file.
TEST_F(ModelSlotTest, PrepareChecksStampsAndLoadsOnce) {
  harness.install_fast_model(TestModels::sentence());
  ASSERT_EQ(code_of(harness.call("dictation_prepare")), "ok");
  ASSERT_EQ(code_of(harness.call("dictation_prepare")), "ok");
  EXPECT_EQ(count_of(harness.log_text(), "model načítaný za "), 1u);
  EXPECT_NE(harness.log_text().find(" ms: ggml-whisper-small-sk-q8_0.bin"), std::string::npos);
  EXPECT_TRUE(harness.folder().stamp_matches(harness.services().files, fast()));
}

// Each case breaks the installed file or its configuration in one way and expects a refusal before
// loading. No loader line may appear in the log across all four cases.
TEST_F(ModelSlotTest, FilesThatFailTheirCheckNeverReachTheLoader) {
  harness.install_fast_model(TestModels::sentence());
  const std::string expected_digest = fast().sha256;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string code;
    std::string message;
  };
  const Case cases[] = {
      {"no file", [&] { fs::remove(model_file()); }, "model-missing",
       "Model na diktovanie nie je stiahnutý (Nastavenia › Diktovanie)."},
      // A header that promises a vocabulary of two billion tokens: loading it
      // would take the process down.
      {"garbage of the right size",
       [&] {
         // The garbage has the same size as the real file, so only the digest check can tell it
         // apart.
         std::string garbage(fast().bytes, '\xff');
         garbage.replace(0, 8, "lmgg\xff\xff\xff\x7f");
         write_file(model_file(), garbage);
       },
       "model-hash", std::string(kDamaged)},
      {"a shorter file", [&] { write_file(model_file(), "lmgg"); }, "model-hash",
       std::string(kDamaged)},
      {"the right file without a configured digest",
       [&] {
         // The genuine file is put back, so the refusal comes from the cleared digest alone.
         fs::copy_file(TestModels::sentence(), model_file(), fs::copy_options::overwrite_existing);
         harness.fast_entry().sha256.clear();
       },
       "model-hash",
       "Pre tento model nie je nastavený kontrolný súčet – nedá sa stiahnuť ani použiť."},
  };
  for (const Case& c : cases) {
    // The digest is restored before every case because the last case clears it.
    harness.fast_entry().sha256 = expected_digest;
    c.arrange();
    Outcome outcome = harness.call("dictation_prepare");
    EXPECT_EQ(code_of(outcome), c.code) << c.what;
    EXPECT_EQ(message_of(outcome), c.message) << c.what;
  }
  EXPECT_EQ(harness.log_text().find("model "), std::string::npos) << "the loader ran";
}

// The stamp written before the first prepare lets the file through without hashing. A restart
// shows the stamp still counts in a new session. Moving the file's write time by one second
// invalidates the stamp, so the configured digest is checked and fails.
TEST_F(ModelSlotTest, AMatchingStampSparesTheHashUntilTheFileChanges) {
  harness.install_fast_model(TestModels::sentence());
  // A digest the file does not have: only the stamp can let it through.
  harness.fast_entry().sha256 = std::string(64, '0');
  harness.folder().write_stamp(harness.services().files, fast());
  EXPECT_EQ(code_of(harness.call("dictation_prepare")), "ok");

  harness.restart();
  EXPECT_EQ(code_of(harness.call("dictation_prepare")), "ok");

  harness.restart();
  fs::last_write_time(model_file(), fs::last_write_time(model_file()) + std::chrono::seconds(1));
  EXPECT_EQ(message_of(harness.call("dictation_prepare")), kDamaged);
}

TEST_F(ModelSlotTest, AFileTheLoaderRefusesIsAModelError) {
  // The file is 4096 zero bytes. It reaches whisper.cpp, which refuses it. Its messages are logged
  // after the load time, and the outcome code is "model".
  write_file(harness.data_folder() / "zly-model.bin", std::string(4096, '\0'));
  harness.install_fast_model(harness.data_folder() / "zly-model.bin");
  Outcome outcome = harness.call("dictation_prepare");
  EXPECT_EQ(code_of(outcome), "model");
  EXPECT_TRUE(message_of(outcome).starts_with("Model sa nepodarilo načítať: "))
      << message_of(outcome);
  std::string log = harness.log_text();
  EXPECT_NE(log.find(" ms: ggml-whisper-small-sk-q8_0.bin · whisper.cpp: "), std::string::npos)
      << log;
  EXPECT_NE(log.find("bad magic"), std::string::npos) << log;
  EXPECT_NE(log.find("model sa nenačítal po "), std::string::npos) << log;
}

TEST_F(ModelSlotTest, DeletingTheLoadedModelEmptiesTheSlot) {
  harness.install_fast_model(TestModels::sentence());
  ASSERT_EQ(code_of(harness.call("dictation_prepare")), "ok");
  // A partial download sits beside the model, so delete must remove it as well for the folder to
  // end up empty.
  write_file(harness.folder().download(fast()), "half a download");

  EXPECT_EQ(code_of(harness.call("dictation_delete")), "ok");
  EXPECT_TRUE(fs::is_empty(harness.folder().path()));
  EXPECT_EQ(code_of(harness.call("dictation_prepare")), "model-missing");
  // Deleting what is not there is fine.
  EXPECT_EQ(code_of(harness.call("dictation_delete")), "ok");
}

// The accurate kind is refused without writing a choice file, so status still reports fast.
// Selecting fast writes the choice file and logs it. An empty argument object is rejected at the
// command layer, even though kind_from_argument would read an absent kind as fast.
TEST_F(ModelSlotTest, OnlyTheFastModelCanBeSelected) {
  Outcome refused =
      harness.call("dictation_select", talvoris::testing::args({{"kind", "accurate"}}));
  EXPECT_EQ(code_of(refused), "model");
  EXPECT_EQ(message_of(refused), "Presný model sa zatiaľ neponúka – diktuje sa rýchlym.");
  EXPECT_FALSE(fs::exists(harness.folder().choice()));
  EXPECT_EQ(std::get<Json>(harness.call("dictation_status"))["selected"], "fast");

  EXPECT_EQ(code_of(harness.call("dictation_select", talvoris::testing::args({{"kind", "fast"}}))),
            "ok");
  EXPECT_EQ(talvoris::testing::file_text(harness.folder().choice()), "fast");
  EXPECT_NE(harness.log_text().find(" UTC  zvolený model: fast\n"), std::string::npos);
  EXPECT_EQ(code_of(harness.call("dictation_select", Json::object())),
            "rejected: Príkazu dictation_select chýba argument kind.");
}

TEST_F(ModelSlotTest, StatusListsTheAccurateModelOnlyWhileItsFileIsThere) {
  // Entries are in table order, so index 0 is the accurate model.
  const ModelEntry& accurate = harness.services().config.models.entries[0];
  fs::create_directories(harness.folder().path());
  auto listed = [&] {
    Json status = std::get<Json>(harness.call("dictation_status"));
    std::string kinds;
    for (const Json& model : status["models"]) kinds += model["kind"].get<std::string>() + " ";
    return kinds;
  };
  EXPECT_EQ(listed(), "fast ");
  write_file(harness.folder().model(accurate), "too short");
  EXPECT_EQ(listed(), "fast ");
  // Only at exactly the table's size does the unoffered accurate model count as ready. It is then
  // listed ahead of fast, in table order.
  fs::resize_file(harness.folder().model(accurate), accurate.bytes);
  EXPECT_EQ(listed(), "accurate fast ");

  // In the full line, fast is selected but not installed, so "model" is "missing", while accurate
  // is ready yet not offered.
  Json status = std::get<Json>(harness.call("dictation_status"));
  EXPECT_EQ(
      to_line(status),
      R"j({"available":true,"model":"missing","modelName":"KInIT Whisper Small SK (q8_0)",)j"
      R"j("modelLicense":"Apache 2.0 · KInIT","modelBytes":264464624,"downloading":false,)j"
      R"j("selected":"fast","models":[)j"
      R"j({"kind":"accurate","name":"KInIT Whisper Large v3 Turbo SK (q5_0)","license":"MIT · KInIT",)j"
      R"j("bytes":574041195,"ready":true,"offered":false},)j"
      R"j({"kind":"fast","name":"KInIT Whisper Small SK (q8_0)","license":"Apache 2.0 · KInIT",)j"
      R"j("bytes":264464624,"ready":false,"offered":true}]})j");
}

}  // namespace
}  // namespace talvoris::dictation
