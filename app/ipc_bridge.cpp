#include "ipc_bridge.h"

#include <libsoup/soup.h>

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

#include "ipc_request.h"
#include "main_thread.h"
#include "scheme_reply.h"

namespace talvoris::app {
namespace {

// Bodies are JSON arguments or a dictation's audio; a length beyond this is
// not believed up front.
constexpr std::size_t kMostReserved = 256u << 20;

std::string lower(const char* text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

// What is left to read of a stream that can tell, or 0.
std::size_t seekable_length(GInputStream* stream) {
  if (!G_IS_SEEKABLE(stream) || !g_seekable_can_seek(G_SEEKABLE(stream))) return 0;
  GSeekable* seekable = G_SEEKABLE(stream);
  goffset start = g_seekable_tell(seekable);
  if (!g_seekable_seek(seekable, 0, G_SEEK_END, nullptr, nullptr)) return 0;
  goffset end = g_seekable_tell(seekable);
  if (!g_seekable_seek(seekable, start, G_SEEK_SET, nullptr, nullptr)) return 0;
  return end > start ? static_cast<std::size_t>(end - start) : 0;
}

// The body may be dictated audio or carry a password. Its length is known
// from the request, so the buffer is reserved once: a vector that grew chunk
// by chunk would leave copies in the memory it gave back. Should the stream
// bring more than announced, the old buffer is wiped before it is freed.
std::vector<std::uint8_t> read_body(WebKitURISchemeRequest* request, std::size_t announced) {
  std::vector<std::uint8_t> body;
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) return body;
  if (announced == 0) announced = seekable_length(stream);
  body.reserve(std::min(announced, kMostReserved));
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    gssize got = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr);
    if (got <= 0) break;
    auto size = static_cast<std::size_t>(got);
    if (body.size() + size > body.capacity()) {
      std::vector<std::uint8_t> larger;
      larger.reserve(std::max(body.capacity() * 2, body.size() + size));
      larger.assign(body.begin(), body.end());
      sodium_memzero(body.data(), body.capacity());
      body.swap(larger);
    }
    body.insert(body.end(), chunk, chunk + size);
  }
  sodium_memzero(chunk, sizeof chunk);
  g_object_unref(stream);
  return body;
}

std::size_t announced_length(const std::map<std::string, std::string>& headers) {
  auto length = headers.find("content-length");
  if (length == headers.end()) return 0;
  std::size_t value = 0;
  auto [end, error] = std::from_chars(length->second.data(),
                                      length->second.data() + length->second.size(), value);
  return error == std::errc() && end == length->second.data() + length->second.size() ? value : 0;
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
  described.body = read_body(request, announced_length(described.headers));
  return described;
}

// The answer's text may be a secret (the recovery secret, a joined key):
// WebKit gets this very buffer, not a copy, and it is wiped when released.
void reply(WebKitURISchemeRequest* request, IpcResponse response) {
  auto* text = new std::string(std::move(response.body));
  GBytes* body = g_bytes_new_with_free_func(text->data(), text->size(), [](gpointer data) {
    auto* released = static_cast<std::string*>(data);
    wipe_text(*released);
    delete released;
  }, text);
  finish_scheme_request(request, response.status, response.content_type, body,
                        ipc_cors_headers());
  g_bytes_unref(body);
}

}  // namespace

void IpcBridge::register_on(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, "ipc", &IpcBridge::on_request, this, nullptr);
}

void IpcBridge::on_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<IpcBridge*>(self)->handle(request);
}

void IpcBridge::handle(WebKitURISchemeRequest* request) {
  if (view_->view() == nullptr) {
    // The window is closing: no new calls.
    GError* closing = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "closing");
    webkit_uri_scheme_request_finish_error(request, closing);
    g_error_free(closing);
    return;
  }
  IpcRequest described = describe(request);
  auto read = read_ipc_request(described, launch_key_);
  if (auto* answered = std::get_if<Answered>(&read)) {
    reply(request, std::move(answered->response));
    return;
  }
  g_object_ref(request);  // released on the main thread, answered or not
  lane_.dispatch(std::move(std::get<Call>(read)), [request, link = view_](Outcome outcome) {
    IpcResponse response = ipc_response(outcome);
    if (auto* result = std::get_if<Json>(&outcome)) wipe_strings(*result);
    MainThread::post([request, link, response = std::move(response)]() mutable {
      if (link->view() != nullptr) reply(request, std::move(response));
      wipe_text(response.body);
      g_object_unref(request);
    });
  });
}

}  // namespace talvoris::app
