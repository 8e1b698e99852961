#pragma once

#include "commands/command_table.h"
#include "platform/credential_store.h"
#include "platform/file_system.h"
#include "state/app_state.h"

namespace talvoris::database {

// What the database commands work with.
struct DatabaseServices {
  AppState& state;
  platform::FileSystem& files;
  platform::CredentialStore& credentials;
};

// db_create_empty, db_open, db_exec, db_run, db_all, db_compact.
// `services` must outlive the table.
void register_database_commands(CommandTable& table, DatabaseServices& services);

}  // namespace talvoris::database
