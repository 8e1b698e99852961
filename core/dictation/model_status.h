#pragma once

#include "commands/json.h"
#include "dictation/dictation_services.h"

namespace talvoris::dictation {

// dictation_status: the selected model's readiness and the models to list,
// the user's own last. Ready means only that the file is there with the
// expected size; nothing is hashed.
Json model_status(const DictationServices& services);

}  // namespace talvoris::dictation
