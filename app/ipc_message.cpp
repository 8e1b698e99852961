/*
 * Turns a script message's JSON text into a Call, checking the page and the launch key before
 * anything is dispatched and wiping the text on every path. Also turns a command's Outcome back
 * into the text and settled state the page's promise receives.
 */
#include "ipc_message.h"

#include <sodium.h>

#include "encoding/base64.h"
#include "ipc_request.h"

namespace talvoris::app {
namespace {

// A non-empty array of objects that all have the first one's member names in
// its order: what db_all and every other list of records answers.
bool is_row_list(const Json& value) {
  if (!value.is_array() || value.empty() || !value.front().is_object()) return false;
  const Json& first = value.front();
  for (const Json& row : value) {
    // Equal sizes let both iterators end together; keys are compared position by position, so
    // [{"a":1,"b":2},{"b":2,"a":1}] fails at the first key.
    if (!row.is_object() || row.size() != first.size()) return false;
    auto name = first.begin();
    for (auto member = row.begin(); member != row.end(); ++member, ++name) {
      if (member.key() != name.key()) return false;
    }
  }
  return true;
}

// "r", then [[names...], [values of row 1...], ...]: each name written once
// instead of once per row.
std::string row_table(const Json& rows) {
  ExactLine line;
  line.append_raw("r[[");
  bool first_name = true;
  for (const auto& member : rows.front().items()) {
    if (!first_name) line.append_raw(",");
    first_name = false;
    line.append(member.key());
  }
  line.append_raw("]");
  // The first row is written again as values after the names: [{"id":"a"},{"id":"b"}] becomes
  // r[["id"],["a"],["b"]].
  for (const Json& row : rows) {
    line.append_raw(",[");
    bool first_value = true;
    for (const Json& value : row) {
      if (!first_value) line.append_raw(",");
      first_value = false;
      line.append(value);
    }
    line.append_raw("]");
  }
  line.append_raw("]");
  return line.take();
}

}  // namespace

std::variant<Call, MessageRefusal> read_ipc_message(std::string& text, std::string_view page_uri,
                                                    std::string_view launch_key) {
  // The page is checked first, and the text is wiped even when it is never parsed.
  if (!is_app_page(page_uri)) {
    wipe_text(text);
    return MessageRefusal{std::string(kRefused)};
  }
  auto message = parse_outside_json(text);
  wipe_text(text);
  if (!message || !message->is_object()) return MessageRefusal{std::string(kBadBody)};
  auto key = message->find("key");
  // The key is checked before the command, so a wrong key is refused even when the rest of the
  // message is malformed too.
  if (key == message->end() || !key->is_string() ||
      !launch_key_matches(key->get_ref<const std::string&>(), launch_key)) {
    wipe_strings(*message);
    return MessageRefusal{std::string(kRefused)};
  }
  auto command = message->find("command");
  auto args = message->find("args");
  if (command == message->end() || !command->is_string() || args == message->end()) {
    wipe_strings(*message);
    return MessageRefusal{std::string(kBadBody)};
  }
  Call call;
  call.name = command->get<std::string>();
  // The arguments are moved out before the wipe, which then clears only what is left in the
  // message.
  call.args = std::move(*args);
  wipe_strings(*message);
  return call;
}

MessageAnswer message_answer(const Outcome& outcome) {
  if (auto* result = std::get_if<Json>(&outcome)) {
    // Binary is tested before rows, as bytes never go through the table form.
    if (result->is_binary()) return {true, "b" + base64_encode(result->get_binary())};
    if (is_row_list(*result)) return {true, row_table(*result)};
    return {true, to_line_exactly(*result)};
  }
  if (auto* error = std::get_if<Error>(&outcome)) return {false, to_line(envelope(*error))};
  // A Rejection's text goes to the page as it stands, unwrapped.
  return {false, std::get<Rejection>(outcome).text};
}

}  // namespace talvoris::app
