#include "ocr/ocr_engine.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include "commands/error_codes.h"
#include "ocr/ocr_messages.h"

namespace talvoris::ocr {
namespace {

constexpr const char* kLanguage = "slk";

// What the recogniser's monitor calls back with, through its one user pointer.
struct Watch {
  const OcrEngine& engine;
  const OcrEngine::Progress& progress;
};

bool cancel_requested(void* watch, int /*words*/) {
  return static_cast<Watch*>(watch)->engine.stopped();
}

bool word_recognised(tesseract::ETEXT_DESC* monitor, int, int, int, int) {
  auto* watch = static_cast<Watch*>(monitor->cancel_this);
  if (watch->progress) watch->progress(monitor->progress);
  return true;
}

}  // namespace

OcrEngine::OcrEngine(std::unique_ptr<tesseract::TessBaseAPI> api) : api_(std::move(api)) {}

OcrEngine::~OcrEngine() {
  if (api_) api_->End();
}

Result<std::shared_ptr<OcrEngine>> OcrEngine::load(const std::filesystem::path& data_folder) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(data_folder / (std::string(kLanguage) + ".traineddata"),
                                        error)) {
    return Error{code::unavailable, std::string(message::kNoData)};
  }
  auto api = std::make_unique<tesseract::TessBaseAPI>();
  if (api->Init(data_folder.c_str(), kLanguage, tesseract::OEM_LSTM_ONLY) != 0) {
    return Error{code::unavailable, std::string(message::kNotStarted)};
  }
  api->SetPageSegMode(tesseract::PSM_AUTO);
  return std::shared_ptr<OcrEngine>(new OcrEngine(std::move(api)));
}

Result<std::string> OcrEngine::recognize(const PageImage& image, const Progress& progress) {
  std::lock_guard turn(turn_);
  if (stopped()) return Error{code::other, std::string(message::kNotOpen)};
  Watch watch{*this, progress};
  tesseract::ETEXT_DESC monitor;
  monitor.cancel = &cancel_requested;
  monitor.cancel_this = &watch;
  monitor.progress_callback2 = &word_recognised;

  api_->SetImage(image.pix());
  const bool recognised = api_->Recognize(&monitor) == 0;
  std::unique_ptr<char[]> text(recognised ? api_->GetUTF8Text() : nullptr);
  // Forgets the picture and the results, so nothing of the page stays behind.
  api_->Clear();
  if (stopped()) return Error{code::cancelled, std::string(message::kStopped)};
  if (!text) return Error{code::other, std::string(message::kNotRecognised)};
  // The monitor's count stops short of the end once the LSTM engine skips
  // the second pass.
  if (progress) progress(100);
  return std::string(text.get());
}

}  // namespace talvoris::ocr
