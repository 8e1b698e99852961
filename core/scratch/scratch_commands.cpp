#include "scratch/scratch_commands.h"

#include "commands/error_codes.h"
#include "crypto/keys.h"
#include "state/sql_command_family.h"
#include "state/state_messages.h"

namespace talvoris::scratch {
namespace {

constexpr std::string_view kClosed = "Skúšobná databáza nie je otvorená.";
constexpr std::string_view kCipherPrefix = "Šifrovanie: ";

// A failed random source is reported as a store error here, with the
// generator's own text.
Error random_failure(const Error& error) {
  std::string_view text = error.message;
  if (text.starts_with(kCipherPrefix)) text.remove_prefix(kCipherPrefix.size());
  return Error{code::sql, std::string(text)};
}

Result<Json> open(ScratchServices& s) {
  {
    auto keys = s.state.keys.lock();
    if (!keys) return keys.error();
    if (!**keys) return Error{code::locked, std::string(state::message::kLocked)};
  }
  // The key is used for this one open and zeroed when it goes out of scope.
  auto key = crypto::DatabaseKey::random(s.random);
  if (!key) return random_failure(key.error());
  auto database = store::Database::open(":memory:", *key);
  if (!database) return database.error();
  auto slot = s.scratch.database.lock();
  if (!slot) return slot.error();
  **slot = std::move(*database);
  return Json();
}

Result<Json> close(ScratchServices& s) {
  auto slot = s.scratch.database.lock();
  if (!slot) return slot.error();
  (*slot)->reset();
  return Json();
}

}  // namespace

void register_scratch_commands(CommandTable& table, ScratchServices& services) {
  ScratchServices* s = &services;
  table.add({"scratch_open", Execution::direct, {}, [s](const Request&) { return open(*s); }});
  state::register_sql_commands(table, "scratch", s->scratch.database, kClosed);
  table.add({"scratch_close", Execution::direct, {}, [s](const Request&) { return close(*s); }});
}

}  // namespace talvoris::scratch
