/*
 * Registers the PDF and text-recognition commands, each run on a worker, on a command table. Each
 * command shares one OcrServices through a captured pointer. ocr_open and ocr_close load and
 * release the recogniser. ocr_image and ocr_pdf_page first check that the path was picked, then
 * get the open recogniser, and only then read the file with a size cap, decode or render it and
 * recognise it. Progress goes out as ocr-progress events, in steps of ten percent per page.
 * pdf_pages needs no recogniser; it returns each page's text layer and size.
 */
#include "ocr/ocr_commands.h"

#include <functional>
#include <optional>
#include <string>

#include "commands/error_codes.h"
#include "files/picked_files.h"
#include "ocr/ocr_messages.h"
#include "ocr/ocr_session.h"
#include "ocr/pdf_document.h"

namespace talvoris::ocr {
namespace {

namespace fs = std::filesystem;

// Files larger than these are not read into memory at all.
constexpr std::uint64_t kMostImageBytes = 256ull * 1024 * 1024;
constexpr std::uint64_t kMostPdfBytes = 512ull * 1024 * 1024;

// Reports a page's recognition as "ocr-progress" in steps of a tenth, so a
// page costs at most eleven events however many words it has.
class ProgressEvents {
 public:
  ProgressEvents(EventSink& events, const fs::path& path, std::optional<std::int64_t> page)
      : events_(events), path_(path.string()), page_(page) {}

  // Percent is rounded down to its tenth, so 37 becomes 30. Only a tenth above the last one
  // reported is emitted, and reported_ starts at -1, so a 0 is the first event sent.
  void operator()(int percent) {
    const int step = percent / 10 * 10;
    if (step <= reported_) return;
    reported_ = step;
    // A missing page becomes JSON null, which is how single images are reported.
    Json page = page_ ? Json(*page_) : Json();
    events_.emit("ocr-progress", Json{{"path", path_}, {"page", page}, {"percent", step}});
  }

 private:
  EventSink& events_;
  std::string path_;
  std::optional<std::int64_t> page_;
  int reported_ = -1;
};

Result<Json> recognised(OcrEngine& engine, const PageImage& image, ProgressEvents progress) {
  // std::ref hands the engine this very object, so its reported_ state carries across every
  // callback of the page.
  auto text = engine.recognize(image, std::ref(progress));
  if (!text) return text.error();
  return Json{{"text", std::move(*text)}};
}

Result<PdfDocument> open_pdf(OcrServices& o, const fs::path& path) {
  auto bytes = files::read_picked(o.files, path, kMostPdfBytes, message::kPdfFileTooLarge);
  if (!bytes) return bytes.error();
  return PdfDocument::open(std::move(*bytes));
}

Result<Json> pdf_pages(OcrServices& o, const Request& r) {
  auto document = open_pdf(o, r.args.text("path"));
  if (!document) return document.error();
  Json pages = Json::array();
  // A failure on any page ends the command with that error, and the pages already read are
  // discarded.
  for (int index = 0; index < document->page_count(); ++index) {
    auto page = document->page_text(index);
    if (!page) return page.error();
    pages.push_back({{"text", std::move(page->text)}, {"width", page->width}, {"height", page->height}});
  }
  return Json{{"pages", std::move(pages)}};
}

Result<Json> ocr_open(OcrServices& o) {
  if (Status opened = open_engine(o); !opened) return opened.error();
  return Json();
}

Result<Json> ocr_image(OcrServices& o, const Request& r) {
  const fs::path path = r.args.text("path");
  // The picked check comes before the engine check, so an unpicked path is reported as such even
  // while the recogniser is closed.
  if (Status picked = files::require_picked_for_reading(o.files, path); !picked) return picked.error();
  auto engine = opened_engine(o);
  if (!engine) return engine.error();
  auto bytes = files::read_picked(o.files, path, kMostImageBytes, message::kImageFileTooLarge);
  if (!bytes) return bytes.error();
  // A scanner's TIFF may hold many pages: each is decoded and read in turn,
  // and their texts follow one another as the pages do.
  const int pages = PageImage::page_count(*bytes);
  std::string text;
  for (int page = 0; page < pages; ++page) {
    auto image = PageImage::decode(*bytes, page);
    if (!image) return image.error();
    // Page numbers go into the events only when there is more than one page; a single image
    // reports a null page.
    const auto reported = pages > 1 ? std::optional<std::int64_t>(page) : std::nullopt;
    // A fresh ProgressEvents for each page restarts its steps at zero.
    ProgressEvents progress(o.events, path, reported);
    auto read = (*engine)->recognize(*image, std::ref(progress));
    if (!read) return read.error();
    // The page texts are joined with one newline between them, and there is none before the first.
    if (page > 0) text += '\n';
    text += *read;
  }
  return Json{{"text", std::move(text)}};
}

Result<Json> ocr_pdf_page(OcrServices& o, const Request& r) {
  const fs::path path = r.args.text("path");
  const std::int64_t page = r.args.integer("page");
  if (Status picked = files::require_picked_for_reading(o.files, path); !picked) return picked.error();
  // The recogniser is checked before the PDF is opened, so a closed recogniser is reported even
  // for a file that is not a PDF.
  auto engine = opened_engine(o);
  if (!engine) return engine.error();
  auto document = open_pdf(o, path);
  if (!document) return document.error();
  if (page < 0 || page >= document->page_count()) {
    // The message uses the page number counted from one, so index 1 reports page 2 and index -1
    // reports page 0.
    return Error{code::format, message::no_such_page(page + 1)};
  }
  auto image = document->render_for_recognition(static_cast<int>(page));
  if (!image) return image.error();
  return recognised(**engine, *image, ProgressEvents(o.events, path, page));
}

Result<Json> ocr_close(OcrServices& o) {
  if (Status closed = close_engine(o.ocr); !closed) return closed.error();
  return Json();
}

}  // namespace

void register_ocr_commands(CommandTable& table, OcrServices& services) {
  // Reading whole files, loading the recogniser and recognising take from a
  // fraction of a second to many seconds; closing may wait for a load.
  constexpr auto slow = Execution::worker;
  constexpr ArgSpec path{"path", ArgType::text};
  // Each lambda captures this pointer, not a copy of the services, which is why the services must
  // outlive the table.
  OcrServices* o = &services;

  table.add({"pdf_pages", slow, {path}, [o](const Request& r) { return pdf_pages(*o, r); }});
  table.add({"ocr_open", slow, {}, [o](const Request&) { return ocr_open(*o); }});
  table.add({"ocr_image", slow, {path}, [o](const Request& r) { return ocr_image(*o, r); }});
  table.add({"ocr_pdf_page", slow, {path, {"page", ArgType::integer}},
             [o](const Request& r) { return ocr_pdf_page(*o, r); }});
  table.add({"ocr_close", slow, {}, [o](const Request&) { return ocr_close(*o); }});
}

}  // namespace talvoris::ocr
