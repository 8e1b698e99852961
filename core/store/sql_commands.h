#pragma once

#include <vector>

#include "commands/command.h"
#include "commands/error.h"
#include "commands/json.h"
#include "store/database.h"

// The part of the SQL commands that runs once the caller holds an open
// connection. The practice database's commands and the scratch database's
// share it, and so share their arguments and results.
namespace talvoris::store {

inline const std::vector<ArgSpec> kBatchArgs = {{"sql", ArgType::text}};
inline const std::vector<ArgSpec> kStatementArgs = {{"sql", ArgType::text},
                                                    {"params", ArgType::array}};

// null
Result<Json> handle_exec(Database& database, const Args& args);
// the number of changed rows
Result<Json> handle_run(Database& database, const Args& args);
// the array of row objects
Result<Json> handle_all(Database& database, const Args& args);
// null
Result<Json> handle_compact(Database& database);

}  // namespace talvoris::store
