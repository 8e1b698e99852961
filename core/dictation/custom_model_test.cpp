/*
 * Exercises adding, selecting, replacing and deleting the user's own whisper.cpp model through the
 * command table of a DictationHarness, with a scripted open dialog standing in for the user's
 * pick. Each test reads the outcome codes and messages of the commands, the custom row and the
 * selection in dictation_status, the support log and the files left in the models folder. One test
 * stops the file layer at each step of an add and restarts, to check that a whole model survives
 * every stop. The last test feeds looks_like_whisper_model headers that have one field changed at
 * a time.
 */
#include "dictation/custom_model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "dictation/testing/dictation_harness.h"
#include "dictation/testing/test_models.h"
#include "dictation/whisper_file_header.h"
#include "testing/outcomes.h"

namespace talvoris::dictation {
namespace {

namespace fs = std::filesystem;
using talvoris::testing::args;
using talvoris::testing::code_of;
using talvoris::testing::file_text;
using talvoris::testing::message_of;
using testing::kCleanSentence;
using testing::TestModels;

// Written out here rather than taken from message::kNotWhisperModel, so the test also pins the
// wording the user sees.
constexpr std::string_view kNotAModel = "Súbor nie je model pre whisper.cpp.";

// Truncates, so rewriting a file with fewer bytes leaves no tail of the old content.
void write_file(const fs::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// One second of a 440 Hz tone as 16-bit PCM: the sentence model hears
// every input the same way.
std::vector<std::uint8_t> one_second_of_tone() {
  // 16,000 samples at 16 kHz make one second, stored little-endian with the low byte first; the
  // amplitude of 8000 stays inside int16 range. For example, i = 0 gives the value 0 and the bytes
  // 0, 0.
  std::vector<std::uint8_t> body;
  for (int i = 0; i < 16'000; ++i) {
    auto value = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / 16'000.0));
    body.push_back(static_cast<std::uint8_t>(value & 0xff));
    body.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
  }
  return body;
}

// The error_code overload makes a missing folder yield an empty list instead of throwing, which
// the refusal tests rely on when the models folder was never created. Sorting lets the result be
// compared with sorted expected vectors.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class CustomModelTest : public ::testing::Test {
 protected:
  // The user picks `file` in the open dialog and adds it.
  Outcome add(const fs::path& file) {
    // Queues the answer that the fake open dialog returns on the next dictation_add_file; an empty
    // list stands for a cancelled dialog.
    harness.dialogs().answer_open({file});
    return harness.call("dictation_add_file");
  }

  Json status() { return std::get<Json>(harness.call("dictation_status")); }

  // Returns a null Json when no row has kind "custom", which is how the tests check that no own
  // model is offered.
  Json custom_row() {
    const Json now = status();
    for (const Json& row : now["models"])
      if (row["kind"] == "custom") return row;
    return Json();
  }

  testing::DictationHarness harness;
};

TEST_F(CustomModelTest, AnAddedModelIsOfferedSelectedAndDictatesWithItsOwnCheck) {
  Outcome added = add(TestModels::sentence());
  ASSERT_EQ(code_of(added), "ok") << message_of(added);
  // The size reported on adding and in the status row is the size of the chosen source file, so
  // the copy has the same length.
  const auto bytes = fs::file_size(TestModels::sentence());
  EXPECT_EQ(to_line(std::get<Json>(added)),
            R"({"name":"veta.bin","bytes":)" + std::to_string(bytes) + "}");
  ASSERT_EQ(harness.dialogs().open_filters().size(), 1u);
  EXPECT_EQ(harness.dialogs().open_filters()[0].extensions, std::vector<std::string>{"bin"});

  EXPECT_EQ(to_line(custom_row()), R"({"kind":"custom","name":"veta.bin","license":"vlastný súbor",)"
                                   R"("bytes":)" + std::to_string(bytes) +
                                       R"(,"ready":true,"offered":true})");
  // Added is not chosen: the fast model stays in use until she selects it.
  EXPECT_EQ(status()["selected"], "fast");
  // The "model" field follows the selected model, which is still the fast one, so it reads
  // "missing" even though the custom row is ready.
  EXPECT_EQ(status()["model"], "missing");

  ASSERT_EQ(code_of(harness.call("dictation_select", args({{"kind", "custom"}}))), "ok");
  Json chosen = status();
  EXPECT_EQ(chosen["selected"], "custom");
  EXPECT_EQ(chosen["model"], "ready");
  EXPECT_EQ(chosen["modelName"], "veta.bin");
  EXPECT_EQ(chosen["modelLicense"], "vlastný súbor");

  Outcome text = harness.transcribe(one_second_of_tone(), "16000");
  ASSERT_EQ(code_of(text), "ok") << message_of(text);
  EXPECT_EQ(std::get<Json>(text), std::string(kCleanSentence));
  const std::string log = harness.log_text();
  // Rounds to the nearest megabyte: 1,499,999 bytes give (1,999,999)/1,000,000 = 1, and 1,500,000
  // bytes give 2.
  const std::string megabytes = std::to_string((bytes + 500'000) / 1'000'000);
  EXPECT_NE(log.find("vlastný model pridaný a overený (" + megabytes + " MB)\n"), std::string::npos)
      << log;
  // The load line names the copy by its vlastny-model prefix; the next check makes sure the user's
  // own file name never reaches the log.
  EXPECT_NE(log.find(" ms: vlastny-model-"), std::string::npos) << log;
  EXPECT_EQ(log.find("veta.bin"), std::string::npos) << "the user's file name is not logged";

  // The record names the digest of the file she chose, from independent code.
  Json record = *parse_outside_json(file_text(harness.folder().custom_record()));
  // The digest comes from hashing the source file here, so the record must hold the digest of what
  // she picked and not one computed in some other way.
  EXPECT_EQ(record["sha256"], *sha256_of_file(TestModels::sentence()));
  EXPECT_EQ(std::get<Json>(harness.call("dictation_benchmark"))["model"], "custom");
}

TEST_F(CustomModelTest, FilesThatAreNoWhisperModelAreRefusedAndLeaveNothing) {
  const fs::path folder = harness.data_folder();
  const std::string model = file_text(TestModels::sentence());
  std::string wrong_vocabulary = model;
  wrong_vocabulary[4] = '\x01';  // n_vocab 51713: no Slovak token
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Random bytes, an empty file, plain text, only the first 60 bytes, a changed vocabulary and
  // half of the model: each must be refused with code "model" and the same message.
  const Case cases[] = {
      {"nahodny.bin", std::string(100'000, '\x5a')},
      {"prazdny.bin", ""},
      {"text.bin", "Toto nie je model.\n"},
      {"iba-hlavicka.bin", model.substr(0, 60)},
      {"iny-slovnik.bin", wrong_vocabulary},
      // The header and filters are whole; the loader finds the rest missing.
      {"useknuty.bin", model.substr(0, model.size() / 2)},
  };
  for (const Case& c : cases) {
    write_file(folder / c.name, c.bytes);
    Outcome refused = add(folder / c.name);
    EXPECT_EQ(code_of(refused), "model") << c.name;
    EXPECT_EQ(message_of(refused), kNotAModel) << c.name;
    // Checked after every case, so a leftover from any single refused add is caught and not hidden
    // by a later case.
    EXPECT_TRUE(names_in(harness.folder().path()).empty()) << c.name;
  }
  EXPECT_TRUE(custom_row().is_null());
  EXPECT_EQ(code_of(harness.call("dictation_select", args({{"kind", "custom"}}))),
            "model-missing");
}

TEST_F(CustomModelTest, OnlyARegularFileIsRead) {
  const fs::path pipe = harness.data_folder() / "rura.bin";
  // A FIFO with no writer; opening it for reading would wait for one, so the refusal has to come
  // before any read.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const fs::path link = harness.data_folder() / "odkaz.bin";
  fs::create_symlink(TestModels::sentence(), link);
  // A named pipe, a symlink whose target is a valid model, and a directory are all refused with
  // "path"; the symlink shows that the path itself must be a regular file.
  for (const fs::path& path : {pipe, link, harness.data_folder()}) {
    EXPECT_EQ(code_of(add(path)), "path") << path;
  }
  EXPECT_TRUE(custom_row().is_null());
}

TEST_F(CustomModelTest, AFileChangedAfterAddingFailsTheCheckBeforeLoading) {
  ASSERT_EQ(code_of(add(TestModels::sentence())), "ok");
  ASSERT_EQ(code_of(harness.call("dictation_select", args({{"kind", "custom"}}))), "ok");
  // After the restart the model is checked against its stored record and not against anything kept
  // from the add.
  harness.restart();
  const fs::path copy = harness.folder().model(*custom_entry(harness.services()));
  std::string bytes = file_text(copy);
  // Flips the lowest bit of the last byte; the size stays the same, so only the digest check can
  // notice the change.
  bytes[bytes.size() - 1] ^= 1;
  write_file(copy, bytes);

  Outcome outcome = harness.call("dictation_prepare");
  EXPECT_EQ(code_of(outcome), "model-hash");
  EXPECT_EQ(message_of(outcome),
            "Vlastný model sa od pridania zmenil – zmažte ho a pridajte znova (Nastavenia › "
            "Diktovanie).");
  // No load line in the log shows that the digest check failed before whisper.cpp's loader was
  // reached.
  EXPECT_EQ(harness.log_text().find("model načítaný"), std::string::npos) << "the loader ran";
}

TEST_F(CustomModelTest, ANewOwnModelReplacesTheLoadedOneAndDeletingFallsBackToFast) {
  ASSERT_EQ(code_of(add(TestModels::sentence())), "ok");
  ASSERT_EQ(code_of(harness.call("dictation_select", args({{"kind", "custom"}}))), "ok");
  ASSERT_EQ(code_of(harness.call("dictation_prepare")), "ok");
  ASSERT_EQ(code_of(add(TestModels::short_window())), "ok");
  EXPECT_EQ(status()["modelName"], "kratke-okno.bin");
  ASSERT_EQ(code_of(harness.call("dictation_prepare")), "ok");
  const std::string log = harness.log_text();
  // find and rfind of the load line differ only when there are two of them, so the second prepare
  // loaded the new model anew instead of keeping the first one.
  EXPECT_NE(log.find(" ms: vlastny-model-"), log.rfind(" ms: vlastny-model-")) << "loaded anew";
  // Only the new model's file, its stamp and the record are left.
  const ModelEntry entry = *custom_entry(harness.services());
  // The copy's name begins with "vlastny-model-", and '-' sorts before '.', so it comes before
  // "vlastny-model.json"; its ".overene" stamp follows it directly.
  EXPECT_EQ(names_in(harness.folder().path()),
            (std::vector<std::string>{entry.file_name, entry.file_name + ".overene",
                                      "vlastny-model.json", "volba.txt"}));

  ASSERT_EQ(code_of(harness.call("dictation_delete", args({{"kind", "custom"}}))), "ok");
  // Deleting removes the copy, its stamp and the record, and resets the stored choice to "fast".
  EXPECT_EQ(names_in(harness.folder().path()), std::vector<std::string>{"volba.txt"});
  EXPECT_EQ(file_text(harness.folder().choice()), "fast");
  EXPECT_TRUE(custom_row().is_null());
  EXPECT_EQ(status()["selected"], "fast");
  // The fast model again, which this table gives no digest.
  EXPECT_EQ(message_of(harness.call("dictation_prepare")),
            "Pre tento model nie je nastavený kontrolný súčet – nedá sa stiahnuť ani použiť.");
}

// A stop at any step of adding a second model leaves one whole model in use:
// the first until the record is rewritten, the second from then on.
TEST_F(CustomModelTest, AStopMidwayLeavesOneWholeModel) {
  ASSERT_EQ(code_of(add(TestModels::sentence())), "ok");
  ASSERT_EQ(code_of(harness.call("dictation_select", args({{"kind", "custom"}}))), "ok");
  const std::string first = custom_entry(harness.services())->sha256;
  const std::string second = *sha256_of_file(TestModels::short_window());
  bool saw_first = false;
  bool saw_second = false;
  // Each round stops the file layer at the step-th file operation of this add, counted from those
  // already done, then lifts the stop with SIZE_MAX and restarts. The model in use must then be
  // the first or the second and must prepare. The loop ends with the first add that completes; the
  // assertion caps it at 20 rounds.
  for (std::size_t step = 0;; ++step) {
    harness.files().stop_at_step(harness.files().steps().size() + step);
    Outcome outcome = add(TestModels::short_window());
    harness.files().stop_at_step(SIZE_MAX);
    harness.restart();
    const std::string in_use = custom_entry(harness.services())->sha256;
    EXPECT_TRUE(in_use == first || in_use == second) << step;
    (in_use == first ? saw_first : saw_second) = true;
    EXPECT_EQ(code_of(harness.call("dictation_prepare")), "ok") << step;
    if (code_of(outcome) == "ok") break;
    ASSERT_LT(step, 20u);
  }
  // Both must have been seen, so the stops reached steps on either side of the record rewrite.
  EXPECT_TRUE(saw_first && saw_second);
}

TEST_F(CustomModelTest, CancelledOrWithoutADialogNothingHappens) {
  // An empty answer is a cancelled dialog: the call succeeds with null and the models folder is
  // never created.
  harness.dialogs().answer_open({});
  Outcome cancelled = harness.call("dictation_add_file");
  ASSERT_EQ(code_of(cancelled), "ok");
  EXPECT_TRUE(std::get<Json>(cancelled).is_null());
  EXPECT_FALSE(fs::exists(harness.folder().path()));

  // The own model cannot be downloaded; the refusal carries code "model".
  Outcome download = harness.call("dictation_download", args({{"kind", "custom"}}));
  EXPECT_EQ(code_of(download), "model");
  EXPECT_EQ(message_of(download), "Vlastný model sa nesťahuje – pridáva sa zo súboru.");

  // Without a dialog service there is no way to pick a file, so the command answers "unavailable".
  harness.services().dialogs = nullptr;
  EXPECT_EQ(code_of(harness.call("dictation_add_file")), "unavailable");
}

TEST(WhisperFileHeader, AcceptsTheTestModelAndRefusesEachImplausibleField) {
  const std::string model = file_text(TestModels::sentence());
  // Takes at most kWhisperHeaderBytes from the start of the file, as the header check would see
  // it.
  auto head = [](const std::string& bytes) {
    return std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                     std::min(bytes.size(), kWhisperHeaderBytes));
  };
  ASSERT_TRUE(looks_like_whisper_model(head(model)));
  // Overwrites the 4-byte field at byte offset 4 × index in native byte order, leaving every other
  // byte of the model as it is.
  auto with_field = [&](int index, std::int32_t value) {
    std::string changed = model;
    std::memcpy(changed.data() + 4 * index, &value, 4);
    return changed;
  };
  struct Case {
    const char* what;
    int index;
    std::int32_t value;
  };
  // Each case changes one field of a header that is otherwise valid, so each refusal is due to
  // that field alone.
  const Case cases[] = {
      {"magic", 0, 0x67676d6d},       {"English-only vocabulary", 1, 51864},
      {"audio context", 2, 1501},     {"audio state", 3, 1 << 20},
      {"audio heads", 4, 0},          {"audio layers", 5, 65},
      {"text context", 6, 449},       {"text state unlike audio", 7, 128},
      {"text heads", 8, 3},           {"text layers", 9, -1},
      {"mel bands", 10, 81},          {"type", 11, 99},
      {"filter bands", 12, 128},      {"filter bins", 13, 200},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(looks_like_whisper_model(head(with_field(c.index, c.value)))) << c.what;
  }
  // A header whose filters end early must be refused even though every field before them is valid.
  EXPECT_FALSE(looks_like_whisper_model(head(model.substr(0, 56 + 80 * 201 * 4))))
      << "filters cut short";
}

}  // namespace
}  // namespace talvoris::dictation
