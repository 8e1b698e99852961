#pragma once

#include <memory>

#include "commands/error.h"
#include "dictation/dictation_services.h"

namespace talvoris::dictation {

// The loaded model of the selected kind (fast, or the user's own), loading
// it first if the slot does not hold it. A file reaches whisper.cpp only
// after its stamp or its digest matched; with no digest configured nothing is
// loaded at all.
Result<std::shared_ptr<SpeechModel>> ensure_model(DictationServices& services);

// Makes `kind` the model used for dictation: the fast one, or the user's own
// once she has added it. The accurate one is not offered.
Status select_model(DictationServices& services, ModelKind kind);

// Unloads the model if it is loaded, forgets its check and deletes its file,
// its download and its stamp, in that order; for the user's own model also
// its record, and dictation goes back to the fast model.
Status delete_model(DictationServices& services, ModelKind kind);

}  // namespace talvoris::dictation
