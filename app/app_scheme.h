#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace talvoris::app {

// Serves app:// from the user interface compiled into the program. Every
// answer carries the content-security policy.
class AppScheme {
 public:
  explicit AppScheme(std::string policy) : policy_(std::move(policy)) {}

  void register_on(WebKitWebContext* context);

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  void serve(WebKitURISchemeRequest* request) const;

  std::string policy_;
};

}  // namespace talvoris::app
