#include "runtime/core_runtime.h"

namespace talvoris {

CoreRuntime::CoreRuntime(Platform platform, EventSink& events, ActiveCatalog catalog,
                         InstanceRecord instance)
    : platform_(std::move(platform)),
      events_(events),
      state_(std::move(catalog)),
      instance_(std::move(instance)) {
  register_instance_commands(table_, instance_);
}

Result<std::unique_ptr<CoreRuntime>> CoreRuntime::start(Platform platform, EventSink& events) {
  auto data_folder = platform.paths->data_folder();
  if (!data_folder) return data_folder.error();
  ActiveCatalog main_catalog{std::string(kMainCatalogId), *data_folder, false};
  InstanceRecord instance = take_instance_lock(*platform.paths);
  return std::unique_ptr<CoreRuntime>(
      new CoreRuntime(std::move(platform), events, std::move(main_catalog), std::move(instance)));
}

}  // namespace talvoris
