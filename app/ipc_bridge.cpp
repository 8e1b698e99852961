#include "ipc_bridge.h"

#include <libsoup/soup.h>

#include <cctype>
#include <memory>

#include "ipc_request.h"
#include "scheme_reply.h"

namespace talvoris::app {
namespace {

std::string lower(const char* text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

std::vector<std::uint8_t> read_body(WebKitURISchemeRequest* request) {
  std::vector<std::uint8_t> body;
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) return body;
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    gssize got = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr);
    if (got <= 0) break;
    body.insert(body.end(), chunk, chunk + got);
  }
  g_object_unref(stream);
  return body;
}

IpcRequest describe(WebKitURISchemeRequest* request) {
  IpcRequest described;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  described.method = method ? method : "";
  described.uri = webkit_uri_scheme_request_get_uri(request);
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* page = view ? webkit_web_view_get_uri(view) : nullptr;
  described.page_uri = page ? page : "";
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iter, &name, &value)) {
      described.headers[lower(name)] = value;
    }
  }
  described.body = read_body(request);
  return described;
}

void reply(WebKitURISchemeRequest* request, const IpcResponse& response) {
  GBytes* body = g_bytes_new(response.body.data(), response.body.size());
  finish_scheme_request(request, response.status, response.content_type, body,
                        ipc_cors_headers());
  g_bytes_unref(body);
}

struct PendingReply {
  WebKitURISchemeRequest* request;  // one reference held until answered
  IpcResponse response;
};

gboolean reply_on_main_thread(gpointer data) {
  std::unique_ptr<PendingReply> pending(static_cast<PendingReply*>(data));
  reply(pending->request, pending->response);
  g_object_unref(pending->request);
  return G_SOURCE_REMOVE;
}

}  // namespace

void IpcBridge::register_on(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, "ipc", &IpcBridge::on_request, this, nullptr);
}

void IpcBridge::on_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<const IpcBridge*>(self)->handle(request);
}

void IpcBridge::handle(WebKitURISchemeRequest* request) const {
  IpcRequest described = describe(request);
  auto read = read_ipc_request(described, launch_key_);
  if (auto* answered = std::get_if<Answered>(&read)) {
    reply(request, answered->response);
    return;
  }
  g_object_ref(request);
  dispatcher_.dispatch(std::move(std::get<Call>(read)), [request](Outcome outcome) {
    auto* pending = new PendingReply{request, ipc_response(outcome)};
    g_main_context_invoke(nullptr, &reply_on_main_thread, pending);
  });
}

}  // namespace talvoris::app
