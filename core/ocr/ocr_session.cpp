/*
 * Keeps at most one loaded recogniser in the ocr slot, tagged with the vault epoch it was loaded
 * for. Each function reads the epoch first, and the catalogue lock is released on return from
 * vault_epoch before the slot is locked, so the two locks are never held together.
 */
#include "ocr/ocr_session.h"

#include "commands/error_codes.h"
#include "ocr/ocr_messages.h"

namespace talvoris::ocr {
namespace {

Result<std::uint64_t> vault_epoch(AppState& state) {
  auto catalog = state.catalog.lock();
  if (!catalog) return catalog.error();
  return (*catalog)->vault_epoch;
}

// Stops before dropping the slot's pointer, because a recognition elsewhere still holds its own
// shared pointer and must see the stop.
void release(std::optional<OpenEngine>& open) {
  if (!open) return;
  open->engine->stop();
  open.reset();
}

}  // namespace

Status open_engine(OcrServices& services) {
  auto epoch = vault_epoch(services.state);
  if (!epoch) return epoch.error();
  auto slot = services.ocr.engine.lock();
  if (!slot) return slot.error();
  if (**slot && (**slot)->epoch == *epoch) return success();
  release(**slot);
  // The old engine is already released, so a failed load leaves the slot empty.
  auto engine = OcrEngine::load(services.data_folder);
  if (!engine) return engine.error();
  **slot = OpenEngine{std::move(*engine), *epoch};
  return success();
}

Result<std::shared_ptr<OcrEngine>> opened_engine(OcrServices& services) {
  auto epoch = vault_epoch(services.state);
  if (!epoch) return epoch.error();
  auto slot = services.ocr.engine.lock();
  if (!slot) return slot.error();
  if (**slot && (**slot)->epoch != *epoch) release(**slot);
  if (!**slot) return Error{code::other, std::string(message::kNotOpen)};
  return (**slot)->engine;
}

Status close_engine(OcrState& state) {
  auto slot = state.engine.lock();
  if (!slot) return slot.error();
  release(**slot);
  return success();
}

}  // namespace talvoris::ocr
