#pragma once

#include "commands/error.h"
#include "dictation/dictation_services.h"

namespace talvoris::dictation {

// Downloads a model into its ".part" file with progress events, checks its
// length and digest, forces it to disk, renames it into place and stamps it.
// One download at a time ("busy" otherwise); a cancel or any failure removes
// the ".part" file and leaves an earlier model file as it was.
Status download_model(DictationServices& services, ModelKind kind);

// Sets the cancel flag and moves the cancellation counter on: a running
// download and every running transcription stop.
void cancel_dictation(DictationState& state);

}  // namespace talvoris::dictation
