#include "search/search_commands.h"

#include "commands/error_codes.h"
#include "search/document_search.h"
#include "search/search_rows.h"
#include "state/state_access.h"
#include "state/state_messages.h"
#include "vault/vault_steps.h"

namespace talvoris::search {
namespace {

// The rows are read under the connection slot alone, which is released
// before the key slot is taken: the two are never held together, so no
// search waits on a lock while holding the other.
Result<SearchRows> read_rows(AppState& state, const SearchQuery& query) {
  auto connection = state.connection.lock();
  if (!connection) return connection.error();
  if (!**connection) return Error{code::db_closed, std::string(state::message::kDatabaseClosed)};
  return read_search_rows(***connection, query);
}

Result<Json> notes_search(vault::VaultServices& vault, const Request& request) {
  auto basis = vault::steps::initialized(vault::steps::noted_basis(vault, request));
  if (!basis) return basis.error();
  auto query = read_query(request.args.object("query"));
  if (!query) return query.error();
  if (auto unlocked = vault::steps::require_unlocked(vault); !unlocked) return unlocked.error();

  auto rows = read_rows(vault.state, *query);
  if (!rows) return rows.error();
  // The rows must be of the practice the call was made for, as the key is.
  if (auto current = state::still_current(vault.state, *basis); !current) return current.error();
  auto master_key = vault::steps::unlocked_master_key(vault);
  if (!master_key) return master_key.error();

  auto hits = find_hits(*rows, query->terms, *master_key);
  if (!hits) return hits.error();
  return search_result(std::move(*hits), query->limit, rows->indexed);
}

}  // namespace

void register_search_commands(CommandTable& table, vault::VaultServices& vault) {
  vault::VaultServices* v = &vault;
  table.add({"notes_search", Execution::worker, {{"query", ArgType::object}},
             [v](const Request& r) { return notes_search(*v, r); },
             vault::steps::basis_note(vault)});
}

}  // namespace talvoris::search
