#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "commands/slot.h"
#include "dictation/model_table.h"
#include "dictation/speech_model.h"

namespace talvoris::dictation {

struct LoadedModel {
  ModelKind kind;
  std::shared_ptr<SpeechModel> model;
};

// The dictation's shared record: one per program, used by all its commands.
struct DictationState {
  // dictation_cancel increments it; a transcription that started under an
  // older value stops.
  std::atomic<std::uint64_t> generation{0};
  // Held while a model is checked and loaded, so it is never loaded twice.
  Slot<std::optional<LoadedModel>, SlotRank::dictation_model> model;
  std::atomic<bool> downloading{false};
  // Set while a model file of the user's own is copied in and tried.
  std::atomic<bool> adding{false};
  // Set by dictation_cancel, polled by a running download.
  std::atomic<bool> cancel{false};
  // One bit per kind whose file has been checked during this run.
  std::atomic<std::uint8_t> verified{0};

  static constexpr std::uint8_t bit(ModelKind kind) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(kind));
  }
  bool is_verified(ModelKind kind) const { return (verified.load() & bit(kind)) != 0; }
  void mark_verified(ModelKind kind) { verified.fetch_or(bit(kind)); }
  void forget_verified(ModelKind kind) {
    verified.fetch_and(static_cast<std::uint8_t>(~bit(kind)));
  }
};

}  // namespace talvoris::dictation
