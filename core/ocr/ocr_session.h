#pragma once

#include <memory>

#include "commands/error.h"
#include "ocr/ocr_services.h"

// The recogniser's life: loaded once for an import, closed after it, and
// closed too when the vault locks or the catalogue changes.
namespace talvoris::ocr {

// Loads the recogniser unless it is open for the present epoch.
Status open_engine(OcrServices& services);

// The open recogniser; "other" with kNotOpen when it was never opened, was
// closed, or the vault's epoch moved on since (it is then released here).
Result<std::shared_ptr<OcrEngine>> opened_engine(OcrServices& services);

// Releases the recogniser. A recognition still running stops soon and lets
// go of it; closing what is closed does nothing.
Status close_engine(OcrState& state);

}  // namespace talvoris::ocr
