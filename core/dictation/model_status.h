#pragma once

#include "commands/json.h"
#include "dictation/dictation_services.h"

namespace talvoris::dictation {

// dictation_status: the fast model's readiness and the models to list. Ready
// means only that the file is there with the table's size; nothing is hashed.
Json model_status(const DictationServices& services);

}  // namespace talvoris::dictation
