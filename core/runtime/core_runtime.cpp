#include "runtime/core_runtime.h"

#include "platform/linux/secret_service_store.h"
#include "platform/linux/xdg_paths.h"
#include "vault/vault_commands.h"

namespace talvoris {

CoreRuntime::Platform CoreRuntime::system_platform() {
  Platform platform;
  platform.paths = std::make_unique<platform::XdgPaths>();
  platform.files = std::make_unique<platform::SystemFileSystem>();
  platform.credentials = std::make_unique<platform::SecretServiceStore>();
  platform.random = std::make_unique<platform::SystemRandom>();
  platform.clock = std::make_unique<platform::SystemClock>();
  return platform;
}

CoreRuntime::CoreRuntime(Platform platform, EventSink& events, ActiveCatalog catalog,
                         InstanceRecord instance)
    : platform_(std::move(platform)),
      events_(events),
      state_(std::move(catalog)),
      instance_(std::move(instance)),
      vault_{state_, *platform_.files, *platform_.credentials, *platform_.random,
             *platform_.clock, platform_.new_password_kdf},
      database_{state_, *platform_.files, *platform_.credentials} {
  register_instance_commands(table_, instance_);
  vault::register_vault_commands(table_, vault_);
  database::register_database_commands(table_, database_);
}

Result<std::unique_ptr<CoreRuntime>> CoreRuntime::start(Platform platform, EventSink& events) {
  auto data_folder = platform.paths->data_folder();
  if (!data_folder) return data_folder.error();
  ActiveCatalog main_catalog{std::string(kMainCatalogId), *data_folder};
  InstanceRecord instance = take_instance_lock(*platform.paths);
  return std::unique_ptr<CoreRuntime>(
      new CoreRuntime(std::move(platform), events, std::move(main_catalog), std::move(instance)));
}

}  // namespace talvoris
