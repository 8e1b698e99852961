#include "app_scheme.h"

#include <array>
#include <string_view>

#include "scheme_reply.h"

namespace talvoris::app {
namespace {

constexpr std::string_view kResourceRoot = "/eu/talvoris/app/ui";
constexpr std::string_view kNotFound = "Súbor sa nenašiel.";

struct MimeType {
  std::string_view extension;
  std::string_view type;
};

constexpr std::array kMimeTypes = {
    MimeType{".html", "text/html; charset=utf-8"},
    MimeType{".js", "text/javascript; charset=utf-8"},
    MimeType{".css", "text/css; charset=utf-8"},
    MimeType{".json", "application/json"},
    MimeType{".svg", "image/svg+xml"},
    MimeType{".png", "image/png"},
    MimeType{".ico", "image/x-icon"},
    MimeType{".woff2", "font/woff2"},
    MimeType{".wasm", "application/wasm"},
    MimeType{".txt", "text/plain; charset=utf-8"},
};

// The first extension the path ends with wins: "/app.js" gives text/javascript, and "/app.map"
// falls through to application/octet-stream.
std::string_view mime_type_of(std::string_view path) {
  for (const auto& mime : kMimeTypes) {
    if (path.ends_with(mime.extension)) return mime.type;
  }
  return "application/octet-stream";
}

}  // namespace

void AppScheme::register_on(WebKitWebContext* context) {
  // This object is the user data and has no destroy notify, so it must outlive the context's
  // requests.
  webkit_web_context_register_uri_scheme(context, "app", &AppScheme::on_request, this, nullptr);
}

void AppScheme::on_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<const AppScheme*>(self)->serve(request);
}

void AppScheme::serve(WebKitURISchemeRequest* request) const {
  std::map<std::string, std::string> headers = {
      {"Content-Security-Policy", policy_},
      {"X-Content-Type-Options", "nosniff"},
      {"Cache-Control", "no-store"},
  };
  std::string_view path = webkit_uri_scheme_request_get_path(request);
  // An empty path or the bare root is served as "/index.html".
  if (path.empty() || path == "/") path = "/index.html";

  // Resource lookup only ever sees a path inside the UI root; ".." segments
  // are not special to GResource, but are refused anyway.
  std::string resource = std::string(kResourceRoot) + std::string(path);
  // Any "..", even inside a name such as "a..b", skips the lookup and ends as 404.
  GBytes* bytes = path.find("..") == std::string_view::npos
                      ? g_resources_lookup_data(resource.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE,
                                                nullptr)
                      : nullptr;
  if (bytes == nullptr) {
    // Static bytes suffice because kNotFound points at constant storage.
    GBytes* body = g_bytes_new_static(kNotFound.data(), kNotFound.size());
    finish_scheme_request(request, 404, "text/plain; charset=utf-8", body, headers);
    g_bytes_unref(body);
    return;
  }
  // The type comes from the request path, so "/" (read as "/index.html") is served as text/html.
  finish_scheme_request(request, 200, std::string(mime_type_of(path)), bytes, headers);
  g_bytes_unref(bytes);
}

}  // namespace talvoris::app
