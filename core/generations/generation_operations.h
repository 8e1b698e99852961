#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "commands/error.h"
#include "commands/json.h"
#include "generations/generation_services.h"
#include "state/vault_commit.h"

// Starting over with a new master key around the same database key, and the
// old generations' archives that can later bring old client keys back.
namespace talvoris::generations {

// The slow ones work on `basis`, the state noted when their call was taken.
Result<Json> start_over(GenerationServices& g, Result<state::VaultBasis> basis, std::int64_t gen,
                        std::string_view stamp, std::string_view password, std::string_view secret);
Result<Json> old_archive(GenerationServices& g, std::int64_t gen);
Result<Json> old_rewrap(GenerationServices& g, Result<state::VaultBasis> basis,
                        std::string_view archive, const std::optional<std::string>& password,
                        const std::optional<std::string>& secret, const Json& keys);
Result<Json> old_forget(GenerationServices& g, std::int64_t gen);
Result<Json> raw_copies_clear(GenerationServices& g);

}  // namespace talvoris::generations
