#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "commands/event_sink.h"
#include "commands/slot.h"
#include "files/files_state.h"
#include "ocr/ocr_engine.h"
#include "state/app_state.h"

namespace talvoris::ocr {

// The recogniser as loaded for the vault's epoch at that moment: a lock or a
// catalogue switch moves the epoch on and so closes it.
struct OpenEngine {
  std::shared_ptr<OcrEngine> engine;
  std::uint64_t epoch = 0;
};

struct OcrState {
  Slot<std::optional<OpenEngine>, SlotRank::ocr_engine> engine;
};

// What the PDF and text-recognition commands work with.
struct OcrServices {
  AppState& state;
  // Only files the user picked for reading are read.
  files::FilesState& files;
  EventSink& events;
  OcrState& ocr;
  // Where the Slovak recognition data lies.
  std::filesystem::path data_folder;
};

}  // namespace talvoris::ocr
