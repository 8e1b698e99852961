#include "instance/instance_lock.h"

#include "platform/private_folders.h"

namespace talvoris {

InstanceRecord take_instance_lock(const platform::Paths& paths) {
  auto folder = paths.data_folder();
  if (!folder) return InstanceRecord{};
  (void)platform::create_private_folders(*folder);  // a failure fails the lock
  auto lock = platform::ExclusiveFileLock::try_acquire(*folder / kInstanceLockName);
  switch (lock.outcome()) {
    case platform::ExclusiveFileLock::Outcome::acquired:
      // Files of earlier versions were readable by every user of the
      // computer; the instance that owns the folder closes it.
      platform::keep_private(*folder);
      return InstanceRecord{true, std::move(lock)};
    case platform::ExclusiveFileLock::Outcome::held_elsewhere:
      return InstanceRecord{false, std::nullopt};
    case platform::ExclusiveFileLock::Outcome::failed:
      break;
  }
  return InstanceRecord{};
}

void register_instance_commands(CommandTable& table, const InstanceRecord& instance) {
  table.add({"instance_primary", Execution::direct, {},
             [&instance](const Request&) -> Result<Json> { return Json(instance.primary); }});
}

}  // namespace talvoris
