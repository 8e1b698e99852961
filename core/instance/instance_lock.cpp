#include "instance/instance_lock.h"

#include <system_error>

namespace talvoris {

InstanceRecord take_instance_lock(const platform::Paths& paths) {
  auto folder = paths.data_folder();
  if (!folder) return InstanceRecord{};
  // Only the user may look into a folder we create; one that exists keeps
  // the permissions its owner gave it.
  std::error_code ignored;
  if (std::filesystem::create_directories(*folder, ignored)) {
    std::filesystem::permissions(*folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ignored);
  }
  auto lock = platform::ExclusiveFileLock::try_acquire(*folder / kInstanceLockName);
  switch (lock.outcome()) {
    case platform::ExclusiveFileLock::Outcome::acquired:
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
