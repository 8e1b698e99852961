#pragma once

#include <string>
#include <string_view>

#include "commands/error.h"

namespace talvoris::app {

struct WindowConfig {
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
};

// Addresses outside the program that pages may reach. They are settings,
// kept in config/talvoris.json, so no host name is spread through the code.
struct VendorHosts {
  std::string website;
  std::string website_test;
  std::string service_api;
  std::string service_api_test;
  std::string statistics_api;
  std::string object_storage;
  std::string object_storage_buckets;
};

struct AppConfig {
  WindowConfig window;
  VendorHosts hosts;
};

// Reads the configuration compiled into the program.
Result<AppConfig> load_app_config();
Result<AppConfig> parse_app_config(std::string_view json_text);

// The content-security policy every page of app:// runs under.
std::string content_security_policy(const VendorHosts& hosts);

}  // namespace talvoris::app
