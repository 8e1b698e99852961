#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "commands/error.h"
#include "commands/json.h"
#include "generations/generation_services.h"

// Starting over with a new master key around the same database key, and the
// old generations' archives that can later bring old client keys back.
namespace talvoris::generations {

Result<Json> start_over(GenerationServices& g, std::int64_t gen, std::string_view stamp,
                        std::string_view password, std::string_view secret);
Result<Json> old_archive(GenerationServices& g, std::int64_t gen);
Result<Json> old_rewrap(GenerationServices& g, std::string_view archive,
                        const std::optional<std::string>& password,
                        const std::optional<std::string>& secret, const Json& keys);
Result<Json> old_forget(GenerationServices& g, std::int64_t gen);
Result<Json> raw_copies_clear(GenerationServices& g);

}  // namespace talvoris::generations
