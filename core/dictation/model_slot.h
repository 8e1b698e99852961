#pragma once

#include <memory>

#include "commands/error.h"
#include "dictation/dictation_services.h"

namespace talvoris::dictation {

// The loaded fast model, loading it first if the slot does not hold it. A
// file reaches whisper.cpp only after its stamp or its digest matched; with
// no digest configured nothing is loaded at all.
Result<std::shared_ptr<SpeechModel>> ensure_model(DictationServices& services);

// Makes `kind` the model used for dictation; only the fast one is offered.
Status select_model(DictationServices& services, ModelKind kind);

// Unloads the model if it is loaded, forgets its check and deletes its file,
// its download and its stamp, in that order.
Status delete_model(DictationServices& services, ModelKind kind);

}  // namespace talvoris::dictation
