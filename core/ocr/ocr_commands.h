#pragma once

#include "commands/command_table.h"
#include "ocr/ocr_services.h"

namespace talvoris::ocr {

// pdf_pages, ocr_open, ocr_image, ocr_pdf_page and ocr_close. `services`
// must outlive the table.
void register_ocr_commands(CommandTable& table, OcrServices& services);

}  // namespace talvoris::ocr
