// Text recognition of a scanned page beside its floor: a PDF page without a
// text layer through ocr_pdf_page (reading the file, rendering the page,
// recognising it, reporting progress) against the recogniser alone on the
// same page rendered once beforehand.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "ocr/ocr_engine.h"
#include "ocr/pdf_document.h"
#include "platform/ocr_data.h"
#include "testing/test_core.h"

namespace {

using namespace talvoris;

const std::filesystem::path kScannedPage = std::filesystem::path(TALVORIS_OCR_TESTDATA) / "scan.pdf";

std::vector<std::uint8_t> file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void BM_RecogniserAlonePerPage(benchmark::State& state) {
  auto document = ocr::PdfDocument::open(file_bytes(kScannedPage));
  auto page = document->render_for_recognition(0);
  auto engine = ocr::OcrEngine::load(platform::ocr_data_folder());
  if (!page || !engine) {
    state.SkipWithError("no page or no recogniser");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize((*engine)->recognize(*page, {}));
}
BENCHMARK(BM_RecogniserAlonePerPage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OcrPdfPageCommand(benchmark::State& state) {
  testing::TestCore core{testing::TestCore::kCheapKdf};
  core.dialogs().answer_open({kScannedPage});
  core.call("files_pick_import", Json{{"exts", Json::array()}, {"label", ""}});
  core.call("ocr_open");
  for (auto _ : state) {
    Outcome page = core.call("ocr_pdf_page", Json{{"path", kScannedPage.string()}, {"page", 0}});
    if (!std::holds_alternative<Json>(page)) state.SkipWithError("ocr_pdf_page failed");
    (void)core.events().take();
  }
}
BENCHMARK(BM_OcrPdfPageCommand)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
