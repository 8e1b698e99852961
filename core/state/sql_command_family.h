#pragma once

#include <string>
#include <string_view>

#include "commands/command_table.h"
#include "commands/error_codes.h"
#include "store/sql_commands.h"

namespace talvoris::state {

// Runs `work` on the database in `slot`, holding the slot throughout; an
// empty slot is "db-closed" with `closed_message`.
template <typename DatabaseSlot, typename Work>
Result<Json> with_open_database(DatabaseSlot& slot, std::string_view closed_message, Work work) {
  auto database = slot.lock();
  if (!database) return database.error();
  if (!**database) return Error{code::db_closed, std::string(closed_message)};
  return work((*database)->value());
}

// <prefix>_exec, <prefix>_run and <prefix>_all on the database in `slot`.
// The practice database and the scratch database answer them alike.
template <typename DatabaseSlot>
void register_sql_commands(CommandTable& table, std::string_view prefix, DatabaseSlot& slot,
                           std::string_view closed_message) {
  auto add = [&](std::string_view verb, const std::vector<ArgSpec>& args, auto handler) {
    table.add({std::string(prefix) + "_" + std::string(verb), Execution::direct, args,
               [&slot, closed_message, handler](const Request& request) {
                 return with_open_database(slot, closed_message, [&](store::Database& database) {
                   return handler(database, request.args);
                 });
               }});
  };
  add("exec", store::kBatchArgs, store::handle_exec);
  add("run", store::kStatementArgs, store::handle_run);
  add("all", store::kStatementArgs, store::handle_all);
}

}  // namespace talvoris::state
