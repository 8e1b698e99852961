#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "commands/error.h"
#include "ocr/page_image.h"

namespace tesseract {
class TessBaseAPI;
}

namespace talvoris::ocr {

// The Slovak text recogniser (LSTM engine only), loaded once and used for
// one picture at a time.
class OcrEngine {
 public:
  // "unavailable" when the Slovak data is missing from `data_folder`.
  static Result<std::shared_ptr<OcrEngine>> load(const std::filesystem::path& data_folder);

  OcrEngine(const OcrEngine&) = delete;
  OcrEngine& operator=(const OcrEngine&) = delete;
  ~OcrEngine();

  // Called with the share of the words recognised so far, in percent.
  using Progress = std::function<void(int percent)>;

  // The text of the picture. Calls from several threads take turns: the
  // recogniser is not safe to share. "cancelled" when stopped meanwhile.
  Result<std::string> recognize(const PageImage& image, const Progress& progress);

  // Ends a running recognition soon and refuses later ones. Any thread.
  void stop() { stopped_.store(true); }
  bool stopped() const { return stopped_.load(); }

 private:
  explicit OcrEngine(std::unique_ptr<tesseract::TessBaseAPI> api);

  std::mutex turn_;
  std::atomic<bool> stopped_{false};
  std::unique_ptr<tesseract::TessBaseAPI> api_;
};

}  // namespace talvoris::ocr
