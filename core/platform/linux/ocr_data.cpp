/*
 * Returns a fixed system path to the Tesseract language data folder.
 */
#include "platform/ocr_data.h"

namespace talvoris::platform {

std::filesystem::path ocr_data_folder() { return "/usr/share/tesseract-ocr/5/tessdata"; }

}  // namespace talvoris::platform
