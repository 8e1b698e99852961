#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "commands/json.h"
#include "dictation/dictation_services.h"

namespace talvoris::dictation {

// The user's own model: a whisper.cpp file she chose, copied into the models
// folder. Its digest is the one it had when she added it, and from then on it
// is checked before every load like the table's models. All its files' names
// begin with this.
inline constexpr std::string_view kCustomModelPrefix = "vlastny-model";
inline constexpr std::string_view kCustomLicense = "vlastný súbor";

// The user's own model as a model entry, or none when she has not added one
// (or its record is unreadable).
std::optional<ModelEntry> custom_entry(const DictationServices& services);

// Removes the files of the user's own model that `also` picks by name.
Status remove_custom_files(DictationServices& services,
                           const std::function<bool(std::string_view name)>& also);

// The model that dictation uses: the user's own when she chose it and it is
// still there, else the fast one.
ModelKind selected_kind(const DictationServices& services);

// The entry of any kind; the user's own fails with "model-missing" when she
// has not added one.
Result<ModelEntry> model_entry(const DictationServices& services, ModelKind kind);

// dictation_add_file: the user picks a file in the open dialog; it is copied
// in, its beginning must look like a whisper.cpp model, and whisper.cpp must
// load the copy before it replaces the previous own model. Null when she
// cancels the dialog, else the new model's name and size.
Result<Json> add_custom_model(DictationServices& services);

}  // namespace talvoris::dictation
