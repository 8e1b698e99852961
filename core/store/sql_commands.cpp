/*
 * Adapts command arguments to Database calls and Database results to JSON. exec and compact answer
 * null, run answers its changed-row count, and all passes the row array through; any failure
 * returns the Database's error unchanged.
 */
#include "store/sql_commands.h"

#include <span>

namespace talvoris::store {

namespace {

// Gives a view over the elements of the "params" array, so parameters reach the Database without
// copying the array.
std::span<const Json> params_of(const Args& args) {
  return args.array("params").get_ref<const Json::array_t&>();
}

Result<Json> null_on_success(Status status) {
  if (!status) return std::move(status).take_error();
  return Json(nullptr);
}

}  // namespace

Result<Json> handle_exec(Database& database, const Args& args) {
  return null_on_success(database.exec(args.text("sql")));
}

Result<Json> handle_run(Database& database, const Args& args) {
  auto changed = database.run(args.text("sql"), params_of(args));
  if (!changed) return std::move(changed).take_error();
  return Json(*changed);
}

Result<Json> handle_all(Database& database, const Args& args) {
  return database.all(args.text("sql"), params_of(args));
}

Result<Json> handle_compact(Database& database) { return null_on_success(database.compact()); }

}  // namespace talvoris::store
