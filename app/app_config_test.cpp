/*
 * Checks that the configuration compiled into the program parses, that content_security_policy
 * joins a fixed set of host settings into the exact expected text, and that parse_app_config
 * refuses any host that is not a plain https origin, and also refuses incomplete or non-JSON
 * input.
 */
#include "app_config.h"

#include <gtest/gtest.h>

namespace talvoris::app {
namespace {

TEST(AppConfig, CompiledConfigurationLoads) {
  auto config = load_app_config();
  ASSERT_TRUE(config) << config.error().message;
  EXPECT_EQ(config->window.title, "Talvoris");
  // Passes when width is at least min_width.
  EXPECT_GT(config->window.width, config->window.min_width - 1);
}

TEST(AppConfig, PolicyHasEveryDirectiveWithItsSources) {
  // Fields fill in declaration order: website, website_test, service_api, service_api_test,
  // statistics_api, object_storage, object_storage_buckets. The connect-src order in the expected
  // text follows the directive list, not this order.
  VendorHosts hosts{"https://web", "https://web-test", "https://api", "https://api-test",
                    "https://stats", "https://s3", "https://*.s3"};
  EXPECT_EQ(content_security_policy(hosts),
            "default-src 'self'; "
            "img-src 'self' data: blob: tlfile:; "
            "media-src 'self' blob: tlfile: https://web; "
            "frame-src blob: tlfile:; "
            "style-src 'self' 'unsafe-inline'; "
            "font-src 'self'; "
            "script-src 'self' 'wasm-unsafe-eval'; "
            "worker-src 'self'; "
            "connect-src 'self' ipc: tlfile: https://stats https://api https://api-test "
            "https://web https://web-test https://s3 https://*.s3; "
            "object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors app://localhost");
}

TEST(AppConfig, HostSettingsMustBePlainHttpsOrigins) {
  // The six other hosts, all valid. The closing brace ends "hosts", and with_website adds one more
  // to end the outer object.
  const std::string valid_rest =
      R"("websiteTest":"https://b","serviceApi":"https://c","serviceApiTest":"https://d",)"
      R"("statisticsApi":"https://e","objectStorage":"https://f","objectStorageBuckets":"https://*.f"})";
  auto with_website = [&](const std::string& website) {
    return R"({"window":{"title":"T","width":1,"height":1,"minWidth":1,"minHeight":1},)"
           R"("hosts":{"website":")" + website + "\"," + valid_rest + "}";
  };
  EXPECT_TRUE(parse_app_config(with_website("https://www.example.sk")));
  // Each value fails is_safe_origin: the wrong scheme, a space or ';', a quote, nothing after the
  // prefix, no prefix, and upper-case letters.
  for (std::string bad : {"http://plain", "https://a; script-src *", "https://a 'unsafe-eval'",
                          "https://", "*", "https://A.SK"}) {
    auto config = parse_app_config(with_website(bad));
    ASSERT_FALSE(config) << bad;
    EXPECT_EQ(config.error().message,
              "Konfigurácia programu je poškodená: adresa website nie je https.");
  }
  // A window with no keys throws on its first at(); text that is not JSON fails before that.
  EXPECT_FALSE(parse_app_config(R"({"window":{}})"));
  EXPECT_FALSE(parse_app_config("not json"));
}

}  // namespace
}  // namespace talvoris::app
