#include "app_config.h"

#include <array>
#include <vector>

#include "config_data.h"  // generated from config/talvoris.json
#include "commands/error_codes.h"
#include "commands/json.h"

namespace talvoris::app {
namespace {

constexpr std::string_view kBadConfig = "Konfigurácia programu je poškodená: ";

// A host setting must be a plain https origin (a leading "*." allowed), so a
// setting can never smuggle another directive into the policy.
bool is_safe_origin(const std::string& value) {
  constexpr std::string_view prefix = "https://";
  if (!value.starts_with(prefix) || value.size() == prefix.size()) return false;
  std::string_view host = std::string_view(value).substr(prefix.size());
  if (host.starts_with("*.")) host.remove_prefix(2);
  for (char c : host) {
    bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                   c == ':';
    if (!allowed) return false;
  }
  return !host.empty();
}

}  // namespace

Result<AppConfig> parse_app_config(std::string_view json_text) {
  auto parsed = parse_outside_json(json_text);
  if (!parsed || !parsed->is_object()) {
    return Error{code::other, std::string(kBadConfig) + "nie je to objekt JSON."};
  }
  AppConfig config;
  try {
    const Json& window = parsed->at("window");
    config.window = {window.at("title").get<std::string>(), window.at("width").get<int>(),
                     window.at("height").get<int>(), window.at("minWidth").get<int>(),
                     window.at("minHeight").get<int>()};
    const Json& hosts = parsed->at("hosts");
    VendorHosts& h = config.hosts;
    const std::array<std::pair<const char*, std::string*>, 7> fields = {{
        {"website", &h.website},
        {"websiteTest", &h.website_test},
        {"serviceApi", &h.service_api},
        {"serviceApiTest", &h.service_api_test},
        {"statisticsApi", &h.statistics_api},
        {"objectStorage", &h.object_storage},
        {"objectStorageBuckets", &h.object_storage_buckets},
    }};
    for (auto [name, target] : fields) {
      *target = hosts.at(name).get<std::string>();
      if (!is_safe_origin(*target)) {
        return Error{code::other, std::string(kBadConfig) + "adresa " + name + " nie je https."};
      }
    }
  } catch (const Json::exception& failure) {
    return Error{code::other, std::string(kBadConfig) + failure.what()};
  }
  return config;
}

Result<AppConfig> load_app_config() { return parse_app_config(kConfigJson); }

std::string content_security_policy(const VendorHosts& hosts) {
  const std::vector<std::pair<std::string_view, std::vector<std::string>>> directives = {
      {"default-src", {"'self'"}},
      {"img-src", {"'self'", "data:", "blob:", "tlfile:"}},
      {"media-src", {"'self'", "blob:", "tlfile:", hosts.website}},
      {"frame-src", {"blob:", "tlfile:"}},
      {"style-src", {"'self'", "'unsafe-inline'"}},
      {"font-src", {"'self'"}},
      {"script-src", {"'self'", "'wasm-unsafe-eval'"}},
      {"worker-src", {"'self'"}},
      {"connect-src",
       {"'self'", "ipc:", "tlfile:", hosts.statistics_api, hosts.service_api,
        hosts.service_api_test, hosts.website, hosts.website_test, hosts.object_storage,
        hosts.object_storage_buckets}},
      {"object-src", {"'none'"}},
      {"base-uri", {"'none'"}},
      {"form-action", {"'none'"}},
      // Not 'none': a blob: document inherits this policy from the page that
      // made it, so 'none' would refuse every preview that frame-src admits.
      // Our own page is the only one that may frame anything; WebKitGTK does
      // not match 'self' for a blob: document of a custom scheme.
      {"frame-ancestors", {"app://localhost"}},
  };
  std::string policy;
  for (const auto& [name, sources] : directives) {
    if (!policy.empty()) policy += "; ";
    policy += name;
    for (const auto& source : sources) policy += " " + source;
  }
  return policy;
}

}  // namespace talvoris::app
