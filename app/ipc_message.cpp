#include "ipc_message.h"

#include <sodium.h>

#include "encoding/base64.h"
#include "ipc_request.h"

namespace talvoris::app {

std::variant<Call, MessageRefusal> read_ipc_message(std::string& text, std::string_view page_uri,
                                                    std::string_view launch_key) {
  if (!is_app_page(page_uri)) {
    wipe_text(text);
    return MessageRefusal{std::string(kRefused)};
  }
  auto message = parse_outside_json(text);
  wipe_text(text);
  if (!message || !message->is_object()) return MessageRefusal{std::string(kBadBody)};
  auto key = message->find("key");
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
  call.args = std::move(*args);
  wipe_strings(*message);
  return call;
}

MessageAnswer message_answer(const Outcome& outcome) {
  if (auto* result = std::get_if<Json>(&outcome)) {
    if (result->is_binary()) return {true, "b" + base64_encode(result->get_binary())};
    return {true, to_line_exactly(*result)};
  }
  if (auto* error = std::get_if<Error>(&outcome)) return {false, to_line(envelope(*error))};
  return {false, std::get<Rejection>(outcome).text};
}

}  // namespace talvoris::app
