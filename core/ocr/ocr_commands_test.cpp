/*
 * Drives the OCR commands end to end through a TestCore. Files are first picked through the preset
 * dialog and the recogniser is opened with ocr_open. The tests then check the recognised text, the
 * ocr-progress events and the Slovak error messages of pdf_pages, ocr_image and ocr_pdf_page. They
 * also cover the call order the commands need (pick, open, recognise, close), vault locking and
 * concurrent calls. The last two tests use OcrEngine directly: they stop a recognition from its
 * own progress callback and load from a folder without data.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "encoding/base64.h"
#include "ocr/ocr_engine.h"
#include "platform/ocr_data.h"
#include "testing/outcomes.h"
#include "testing/temp_folder.h"
#include "testing/test_core.h"

namespace talvoris::ocr {
namespace {

namespace fs = std::filesystem;
using talvoris::testing::args;
using talvoris::testing::code_of;
using talvoris::testing::message_of;

// Text that each scanned fixture and the text PDF are expected to contain.
constexpr std::string_view kFirstLine = "Klientka uvádza zlepšenie spánku";
// Expected whenever recognition is asked for without an open recogniser: before opening, after
// closing, after a vault lock, and after a stop.
constexpr std::string_view kNotOpen = "Rozpoznávanie textu nie je pripravené – spustite import znova.";
constexpr std::string_view kImageTooLarge =
    "Obrázok je príliš veľký na rozpoznanie textu – najviac 10 000 bodov na stranu a 100 miliónov "
    "bodov spolu.";

fs::path fixture(const std::string& name) { return fs::path(TALVORIS_OCR_TESTDATA) / name; }

class OcrTest : public ::testing::Test {
 protected:
  Json ok(std::string name, Json arguments = Json::object()) {
    Outcome outcome = core.call(name, std::move(arguments));
    // A failed call is reported with its message but returns empty JSON, so the test keeps
    // running.
    EXPECT_EQ(code_of(outcome), "ok") << name << ": " << message_of(outcome);
    auto* result = std::get_if<Json>(&outcome);
    return result ? *result : Json();
  }

  // Picks the files in the (preset) dialog, as the user would.
  void pick(std::vector<fs::path> files) {
    core.dialogs().answer_open(std::move(files));
    // An empty extension list and label are passed; the preset answer decides which files become
    // picked.
    ok("files_pick_import", args({{"exts", Json::array()}, {"label", ""}}));
  }

  std::string recognised(const fs::path& image) {
    return ok("ocr_image", args({{"path", image.string()}}))["text"].get<std::string>();
  }

  // Keeps only the ocr-progress events from those the core hands over, in order.
  std::vector<Json> progress_events() {
    std::vector<Json> progress;
    for (auto& [name, payload] : core.events().take()) {
      if (name == "ocr-progress") progress.push_back(payload);
    }
    return progress;
  }

  talvoris::testing::TestCore core;
};

TEST_F(OcrTest, PdfPagesGiveTheTextLayerAndTheDisplayedSizeOfEachPage) {
  pick({fixture("text.pdf")});
  Json pages = ok("pdf_pages", args({{"path", fixture("text.pdf").string()}}))["pages"];
  ASSERT_EQ(pages.size(), 3u) << pages;
  EXPECT_NE(pages[0]["text"].get<std::string>().find(kFirstLine), std::string::npos) << pages[0];
  // The first page is 595 by 842, and the second has these swapped, which checks that each page's
  // own displayed size is returned.
  EXPECT_EQ(pages[0]["width"], 595);
  EXPECT_EQ(pages[0]["height"], 842);
  EXPECT_NE(pages[1]["text"].get<std::string>().find("Druha strana na sirku"), std::string::npos);
  EXPECT_EQ(pages[1]["width"], 842);
  EXPECT_EQ(pages[1]["height"], 595);
  EXPECT_EQ(pages[0]["text"].get<std::string>().find('\f'), std::string::npos);
  // The third page has no text layer, only spaces and newlines.
  EXPECT_EQ(pages[2]["text"].get<std::string>().find_first_not_of(" \n"), std::string::npos);
}

TEST_F(OcrTest, PdfFilesThatCannotBeReadSayWhy) {
  struct Case {
    std::string file;
    std::string code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"broken.pdf", "format", "PDF sa nedá otvoriť – súbor je poškodený alebo to nie je PDF."},
      {"scan.png", "format", "PDF sa nedá otvoriť – súbor je poškodený alebo to nie je PDF."},
      {"locked.pdf", "format", "PDF je chránené heslom – text sa z neho nedá prečítať."},
  };
  // Nothing has been picked yet, so even a valid PDF is refused.
  Outcome unpicked = core.call("pdf_pages", args({{"path", fixture("text.pdf").string()}}));
  EXPECT_EQ(message_of(unpicked), "Prečítať sa dá len súbor, ktorý ste práve vybrali.");
  for (const auto& c : cases) {
    pick({fixture(c.file)});
    Outcome outcome = core.call("pdf_pages", args({{"path", fixture(c.file).string()}}));
    EXPECT_EQ(code_of(outcome), c.code) << c.file;
    EXPECT_EQ(message_of(outcome), c.message) << c.file;
  }
}

TEST_F(OcrTest, ScannedSlovakTextIsRecognisedFromAnImageAndFromAPdfWithoutText) {
  pick({fixture("scan.png"), fixture("scan.pdf")});
  ok("ocr_open");
  ok("ocr_open");  // a second open keeps the loaded recogniser

  std::string image_text = recognised(fixture("scan.png"));
  EXPECT_NE(image_text.find(kFirstLine), std::string::npos) << image_text;
  for (std::string word : {"Ďalšie", "týždeň", "ľahšie", "pôvodný"}) {
    EXPECT_NE(image_text.find(word), std::string::npos) << word << " in " << image_text;
  }
  std::vector<Json> progress = progress_events();
  ASSERT_FALSE(progress.empty());
  // The last event of a single image is 100 percent with a null page.
  EXPECT_EQ(progress.back(), (Json{{"path", fixture("scan.png").string()}, {"page", nullptr}, {"percent", 100}}));
  for (std::size_t i = 1; i < progress.size(); ++i) {
    // Percentages rise strictly, because only new tenths are reported.
    EXPECT_LT(progress[i - 1]["percent"], progress[i]["percent"]);
  }

  Json page = ok("ocr_pdf_page", args({{"path", fixture("scan.pdf").string()}, {"page", 0}}));
  EXPECT_NE(page["text"].get<std::string>().find(kFirstLine), std::string::npos) << page;
  progress = progress_events();
  ASSERT_FALSE(progress.empty());
  // A PDF page always carries its index, here 0, even for a single page.
  EXPECT_EQ(progress.back()["page"], 0);

  for (int missing : {1, -1}) {
    // Index 1 gives "stranu 2" and index -1 gives "stranu 0", since the message counts from one.
    Outcome outcome = core.call("ocr_pdf_page", args({{"path", fixture("scan.pdf").string()}, {"page", missing}}));
    EXPECT_EQ(message_of(outcome), "PDF nemá stranu " + std::to_string(missing + 1) + ".");
  }
  ok("ocr_close");
}

TEST_F(OcrTest, APhotoTakenSidewaysIsReadTheWayItsExifNoteTurnsIt) {
  // Stored lying on its side, as phones store a page photographed upright.
  pick({fixture("sideways-exif6.jpg")});
  ok("ocr_open");
  // Without reading the EXIF note, the recogniser would get the page lying on its side and the
  // expected line would be missing.
  std::string text = recognised(fixture("sideways-exif6.jpg"));
  EXPECT_NE(text.find(kFirstLine), std::string::npos) << text;
  ok("ocr_close");
}

TEST_F(OcrTest, EveryPageOfAScannersTiffIsReadInOrder) {
  pick({fixture("pages.tif")});
  ok("ocr_open");
  std::string text = recognised(fixture("pages.tif"));
  const auto first = text.find(kFirstLine);
  const auto second = text.find("Druhá strana: spánok bez prerušenia");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_LT(first, second);
  std::set<std::int64_t> pages;
  // Each event names page 0 or 1, which shows that both TIFF pages were recognised.
  for (const Json& event : progress_events()) pages.insert(event["page"].get<std::int64_t>());
  EXPECT_EQ(pages, (std::set<std::int64_t>{0, 1}));
  ok("ocr_close");
}

TEST_F(OcrTest, PicturesTooLargeAreRefusedFromTheirHeadersBeforeDecoding) {
  // Every "header-" and "frames-" fixture has no picture data at all: were
  // it decoded first, the answer would be a damaged file instead.
  struct Case {
    std::string file;
    std::string code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"wide-12000x10.png", "size", std::string(kImageTooLarge)},
      {"header-60000x60000.png", "size", std::string(kImageTooLarge)},
      {"header-10x20000.bmp", "size", std::string(kImageTooLarge)},
      {"frames-11000.gif", "size", std::string(kImageTooLarge)},
      {"frames-120mpx.gif", "size", std::string(kImageTooLarge)},
      {"text.pdf", "format", "Súbor nie je obrázok JPG, PNG, BMP, WEBP, GIF ani TIFF."},
      {"make_fixtures.py", "format", "Súbor nie je obrázok JPG, PNG, BMP, WEBP, GIF ani TIFF."},
  };
  // The recogniser is open, so the refusals below come from the files themselves.
  ok("ocr_open");
  for (const auto& c : cases) {
    pick({fixture(c.file)});
    Outcome outcome = core.call("ocr_image", args({{"path", fixture(c.file).string()}}));
    EXPECT_EQ(code_of(outcome), c.code) << c.file;
    EXPECT_EQ(message_of(outcome), c.message) << c.file;
  }

  talvoris::testing::TempFolder folder;
  fs::path cut = folder.path() / "orezaný.png";
  fs::copy_file(fixture("scan.png"), cut);
  // Half of a real PNG keeps a readable header but loses picture data, so this is reported as
  // damaged, not too large.
  fs::resize_file(cut, fs::file_size(cut) / 2);
  pick({cut});
  Outcome damaged = core.call("ocr_image", args({{"path", cut.string()}}));
  EXPECT_EQ(message_of(damaged), "Obrázok sa nedá prečítať – súbor je poškodený.");
}

TEST_F(OcrTest, RecognitionNeedsAnOpenRecogniserAndAPickedFile) {
  const std::string scan = fixture("scan.png").string();
  // The picked check comes first, so this message appears before any word about the recogniser.
  Outcome unpicked = core.call("ocr_image", args({{"path", scan}}));
  EXPECT_EQ(message_of(unpicked), "Prečítať sa dá len súbor, ktorý ste práve vybrali.");
  pick({fixture("scan.png")});
  for (std::string_view command : {"ocr_image", "ocr_pdf_page"}) {
    // scan.png is no PDF, yet ocr_pdf_page reports the closed recogniser, because that check comes
    // before the file is opened.
    Outcome outcome = core.call(std::string(command), args({{"path", scan}, {"page", 0}}));
    EXPECT_EQ(code_of(outcome), "other") << command;
    EXPECT_EQ(message_of(outcome), kNotOpen) << command;
  }
  ok("ocr_open");
  ok("ocr_close");
  ok("ocr_close");  // closing what is closed is fine
  EXPECT_EQ(message_of(core.call("ocr_image", args({{"path", scan}}))), kNotOpen);
}

TEST_F(OcrTest, LockingTheVaultClosesTheRecogniser) {
  Outcome created = core.call("vault_create", args({{"password", "správne heslo 1"},
                                                    {"secret", base64_encode(std::vector<std::uint8_t>(16, 7))}}));
  ASSERT_EQ(code_of(created), "ok") << message_of(created);
  pick({fixture("scan.png")});
  ok("ocr_open");
  ok("vault_lock");
  EXPECT_EQ(message_of(core.call("ocr_image", args({{"path", fixture("scan.png").string()}}))), kNotOpen);
  // After a lock, reopening makes recognition work again.
  ok("ocr_open");
  EXPECT_NE(recognised(fixture("scan.png")).find(kFirstLine), std::string::npos);
}

TEST_F(OcrTest, RecognitionsAtOnceTakeTurnsAndClosingMidwayStopsCleanly) {
  pick({fixture("scan.png")});
  ok("ocr_open");
  auto in_background = [this] {
    return std::async(std::launch::async, [this] {
      return core.call("ocr_image", args({{"path", fixture("scan.png").string()}}));
    });
  };
  auto first = in_background();
  auto second = in_background();
  // Both concurrent calls must succeed with the full text.
  for (auto* outcome : {&first, &second}) {
    Outcome done = outcome->get();
    ASSERT_EQ(code_of(done), "ok") << message_of(done);
    EXPECT_NE(std::get<Json>(done)["text"].get<std::string>().find(kFirstLine), std::string::npos);
  }

  auto running = in_background();
  // Close once the words are being read, unless it is over before that.
  while (running.wait_for(std::chrono::milliseconds(1)) == std::future_status::timeout &&
         progress_events().empty()) {
  }
  ok("ocr_close");
  // Finished before the close, or stopped by it: never a crash, never both.
  Outcome stopped = running.get();
  // The call either finished before the close, was cancelled by it, or found the recogniser
  // already closed.
  EXPECT_TRUE(code_of(stopped) == "ok" || code_of(stopped) == "cancelled" ||
              message_of(stopped) == kNotOpen)
      << code_of(stopped) << " " << message_of(stopped);
  // Once closed, later recognitions are refused until ocr_open.
  EXPECT_EQ(message_of(core.call("ocr_image", args({{"path", fixture("scan.png").string()}}))), kNotOpen);
}

TEST(OcrEngine, StoppingMidwayEndsTheRecognitionAndRefusesTheNext) {
  std::ifstream in(fixture("scan.png"), std::ios::binary);
  std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  auto image = PageImage::decode(file);
  ASSERT_TRUE(image.ok()) << image.error().message;
  auto engine = OcrEngine::load(platform::ocr_data_folder());
  ASSERT_TRUE(engine.ok()) << engine.error().message;

  std::vector<int> seen;
  // Calling stop from inside the first progress callback must end the recognition at once, so the
  // callback runs exactly once.
  auto stopped = (*engine)->recognize(*image, [&](int percent) {
    seen.push_back(percent);
    (*engine)->stop();
  });
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error().code, "cancelled");
  EXPECT_EQ(stopped.error().message, "Rozpoznávanie textu sa zastavilo.");
  EXPECT_EQ(seen.size(), 1u);
  // A stopped engine refuses a new recognition with the not-open message, even with an empty
  // callback.
  EXPECT_EQ((*engine)->recognize(*image, {}).error().message, kNotOpen);
}

TEST(OcrEngine, MissingSlovakDataIsReportedAsUnavailable) {
  talvoris::testing::TempFolder empty;
  // An empty folder has none of the recogniser's Slovak data, so loading fails with "unavailable".
  auto engine = OcrEngine::load(empty.path());
  ASSERT_FALSE(engine.ok());
  EXPECT_EQ(engine.error().code, "unavailable");
  EXPECT_EQ(engine.error().message,
            "Rozpoznávanie textu (OCR) nie je k dispozícii – v počítači chýbajú jeho slovenské údaje.");
}

}  // namespace
}  // namespace talvoris::ocr
