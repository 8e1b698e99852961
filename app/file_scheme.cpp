#include "file_scheme.h"

#include <libsoup/soup.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ipc_request.h"
#include "main_thread.h"

namespace talvoris::app {
namespace {

// Used when the view is gone: the request ends with a cancelled error instead of an answer.
void refuse_closing(WebKitURISchemeRequest* request) {
  GError* closing = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "closing");
  webkit_uri_scheme_request_finish_error(request, closing);
  g_error_free(closing);
}

// Copied here on the main thread so the worker never touches the request's headers; no headers, or
// no Range, give nullopt.
std::optional<std::string> range_header(WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  if (headers == nullptr) return std::nullopt;
  const char* range = soup_message_headers_get_one(headers, "Range");
  if (range == nullptr) return std::nullopt;
  return std::string(range);
}

// The page (app://localhost) reads stored files across origins: it may see
// the answer, ask for a range and read where the window ends.
const std::vector<std::pair<std::string, std::string>> kCorsHeaders = {
    {"Access-Control-Allow-Origin", std::string(kAppOrigin)},
    {"Access-Control-Allow-Methods", "GET"},
    {"Access-Control-Allow-Headers", "range"},
    {"Access-Control-Expose-Headers", "Content-Range, Accept-Ranges"},
    {"Vary", "Origin"},
};

// The answer's body is decrypted plaintext: WebKit reads it from this very
// buffer, which zeroes itself when WebKit lets go of it.
void reply(WebKitURISchemeRequest* request, files::FileAnswer answer) {
  // Moved to the heap so it outlives this function; the free function deletes it once the last
  // reference to bytes is dropped.
  auto* body = new crypto::SecretBytes(std::move(answer.body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(), [](gpointer data) {
    delete static_cast<crypto::SecretBytes*>(data);
  }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) {
    // Content-Type is set as the response's content type and also kept among the headers.
    if (name == "Content-Type") webkit_uri_scheme_response_set_content_type(response, value.c_str());
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  for (const auto& [name, value] : kCorsHeaders) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  // Drops this function's own references; the body lives until the last reference to bytes is
  // released.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void FileScheme::register_on(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, "tlfile", &FileScheme::on_request, this, nullptr);
}

void FileScheme::on_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<FileScheme*>(self)->handle(request);
}

void FileScheme::handle(WebKitURISchemeRequest* request) {
  if (view_->view() == nullptr) {
    refuse_closing(request);
    return;
  }
  const char* given_method = webkit_uri_scheme_request_get_http_method(request);
  // A request with no method is treated as GET.
  std::string_view method = given_method != nullptr ? given_method : "GET";
  if (method != "GET") {
    // A preflight for a range; anything but reading is refused.
    reply(request, files::FileAnswer{method == "OPTIONS" ? 204 : 405, {{"Cache-Control", "no-store"}}, {}});
    return;
  }
  const char* request_path = webkit_uri_scheme_request_get_path(request);
  std::string path = request_path != nullptr ? request_path : "";
  std::optional<std::string> range = range_header(request);
  // Keeps the request alive across both thread hops.
  g_object_ref(request);  // released on the main thread, answered or not
  // view_ is copied as link so the main-thread check can still read it, and this is captured, so
  // core_ is used after handle returns.
  workers_.post([this, request, path = std::move(path), range = std::move(range), link = view_] {
    files::FileAnswer answer = core_.serve_file(path, range);
    // Boxed so the main-thread lambda holds only a pointer, and the decrypted body is moved, not
    // copied, into reply.
    auto held = std::make_shared<files::FileAnswer>(std::move(answer));
    MainThread::post([request, link, held] {
      // With the view gone the request is only released, never finished.
      if (link->view() != nullptr) reply(request, std::move(*held));
      g_object_unref(request);
    });
  });
}

}  // namespace talvoris::app
