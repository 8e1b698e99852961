#include "host_session.h"

#include <sodium.h>

#include <cctype>

#include "commands/error.h"
#include "encoding/base64.h"

namespace talvoris::host {
namespace {

constexpr std::string_view kNotJson = "Riadok nie je platný objekt JSON.";
constexpr std::string_view kNoCommand = "Riadku chýba názov príkazu (cmd).";
constexpr std::string_view kBadBody = "Pole body_b64 nie je platný Base64.";
constexpr std::string_view kBadHeaders = "Pole headers musí byť objekt s textovými hodnotami.";

Json error_line(const Json& id, Json error) {
  Json line = Json::object();
  line["id"] = id;
  line["error"] = std::move(error);
  return line;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool is_blank(std::string_view line) {
  for (char c : line) {
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

void LineWriter::write(const Json& line) {
  std::string text = to_line_exactly(line);
  {
    std::lock_guard lock(mutex_);
    out_ << text << '\n';
    out_.flush();
  }
  wipe_text(text);  // a result may be a secret
}

void LineWriter::emit(std::string_view name, const Json& payload) {
  Json line = Json::object();
  line["event"] = name;
  line["payload"] = payload;
  write(line);
}

void HostSession::handle_line(std::string_view line) {
  if (is_blank(line)) return;
  auto request = parse_outside_json(line);
  if (!request || !request->is_object()) {
    writer_.write(error_line(nullptr, kNotJson));
    return;
  }
  // Whatever the line carried is wiped when this call returns, on every path.
  struct WipeAfter {
    Json& request;
    ~WipeAfter() { wipe_strings(request); }
  } wipe_after{*request};
  Json id = request->contains("id") ? (*request)["id"] : Json();
  auto cmd = request->find("cmd");
  if (cmd == request->end() || !cmd->is_string()) {
    writer_.write(error_line(id, kNoCommand));
    return;
  }

  // The arguments are moved into the call, not copied; the dispatcher wipes
  // them after the command, and the rest of the request is wiped below.
  Call call;
  call.name = cmd->get<std::string>();
  if (auto args = request->find("args"); args != request->end() && !args->is_null()) {
    call.args = std::move(*args);
  }
  if (auto body = request->find("body_b64"); body != request->end()) {
    auto bytes = body->is_string() ? base64_decode(body->get_ref<const std::string&>())
                                   : std::nullopt;
    // Raw bodies carry dictated audio: the text form is wiped once decoded.
    if (body->is_string()) {
      auto& text = body->get_ref<std::string&>();
      sodium_memzero(text.data(), text.size());
    }
    if (!bytes) {
      writer_.write(error_line(id, kBadBody));
      return;
    }
    call.body = std::move(*bytes);
  }
  if (auto headers = request->find("headers"); headers != request->end()) {
    if (!headers->is_object()) {
      writer_.write(error_line(id, kBadHeaders));
      return;
    }
    for (const auto& [name, value] : headers->items()) {
      if (!value.is_string()) {
        writer_.write(error_line(id, kBadHeaders));
        return;
      }
      call.headers[lower(name)] = value.get<std::string>();
    }
  }

  dispatcher_.dispatch(std::move(call), [this, id](Outcome outcome) {
    if (auto* result = std::get_if<Json>(&outcome)) {
      Json line = Json::object();
      line["id"] = id;
      // A binary result (a file's raw bytes) cannot stand in a JSON line:
      // it travels as Base64 under its own member.
      if (result->is_binary()) {
        line["ok_b64"] = base64_encode(result->get_binary());
      } else {
        line["ok"] = std::move(*result);
      }
      writer_.write(line);
      wipe_strings(line);
    } else if (auto* error = std::get_if<Error>(&outcome)) {
      writer_.write(error_line(id, envelope(*error)));
    } else {
      writer_.write(error_line(id, std::get<Rejection>(outcome).text));
    }
  });
}

}  // namespace talvoris::host
