#include "ipc_request.h"

#include <openssl/crypto.h>
#include <sodium.h>

namespace talvoris::app {
namespace {

constexpr std::string_view kIpcPrefix = "ipc://localhost/";

IpcResponse plain(int status, std::string_view text) {
  return {status, "text/plain; charset=utf-8", std::string(text)};
}

bool from_app_page(const IpcRequest& request) {
  if (!is_app_page(request.page_uri)) return false;
  auto origin = request.headers.find("origin");
  // A missing Origin header is accepted; only one that is present must equal kAppOrigin.
  return origin == request.headers.end() || origin->second == kAppOrigin;
}

std::string_view header(const IpcRequest& request, const std::string& name) {
  auto found = request.headers.find(name);
  return found == request.headers.end() ? std::string_view{} : std::string_view(found->second);
}

}  // namespace

bool launch_key_matches(std::string_view given, std::string_view launch_key) {
  // Lengths are compared first, because CRYPTO_memcmp compares a fixed count in constant time. An
  // empty launch key never matches, so an empty given key is never accepted.
  return given.size() == launch_key.size() && !launch_key.empty() &&
         CRYPTO_memcmp(given.data(), launch_key.data(), launch_key.size()) == 0;
}

std::map<std::string, std::string> ipc_cors_headers() {
  return {
      {"Access-Control-Allow-Origin", std::string(kAppOrigin)},
      {"Access-Control-Allow-Methods", "POST"},
      {"Access-Control-Allow-Headers", "content-type, x-talvoris-key, x-sample-rate"},
      {"Vary", "Origin"},
  };
}

std::variant<Call, Answered> read_ipc_request(IpcRequest& request, std::string_view launch_key) {
  if (!from_app_page(request)) return Answered{plain(403, kRefused)};
  // The preflight is answered before the key check, as a CORS preflight carries no key header.
  if (request.method == "OPTIONS") return Answered{{204, "text/plain", ""}};
  if (request.method != "POST" || !request.uri.starts_with(kIpcPrefix)) {
    return Answered{plain(405, kRefused)};
  }
  if (!launch_key_matches(header(request, std::string(kIpcKeyHeader)), launch_key)) {
    return Answered{plain(403, kRefused)};
  }

  Call call;
  std::string_view rest = std::string_view(request.uri).substr(kIpcPrefix.size());
  call.name = std::string(rest.substr(0, rest.find_first_of("?#")));
  call.headers = request.headers;
  // The key header is removed so no command ever receives it.
  call.headers.erase(std::string(kIpcKeyHeader));
  // A raw body goes to the command unparsed and unwiped, with the default arguments.
  if (header(request, "content-type").starts_with("application/octet-stream")) {
    call.body = std::move(request.body);
    return call;
  }
  // An empty body gives a Call with default arguments and no parse.
  if (request.body.empty()) return call;
  std::string_view text(reinterpret_cast<const char*>(request.body.data()), request.body.size());
  auto args = parse_outside_json(text);
  // The arguments may hold a password: the text they came in is not kept.
  sodium_memzero(request.body.data(), request.body.capacity());
  if (!args) return Answered{plain(400, kBadBody)};
  call.args = std::move(*args);
  return call;
}

IpcResponse ipc_response(const Outcome& outcome) {
  if (auto* result = std::get_if<Json>(&outcome)) {
    if (result->is_binary()) {
      const auto& bytes = result->get_binary();
      // Binary results go back byte for byte as the body.
      return {200, "application/octet-stream", std::string(bytes.begin(), bytes.end())};
    }
    return {200, "application/json", to_line_exactly(*result)};
  }
  if (auto* error = std::get_if<Error>(&outcome)) {
    // Failures and rejections both answer 400; only the body's type tells them apart.
    return {400, "application/json", to_line(envelope(*error))};
  }
  return plain(400, std::get<Rejection>(outcome).text);
}

}  // namespace talvoris::app
