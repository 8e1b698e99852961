/*
 * Assembles the running core. system_platform creates the Linux services. The constructor hands
 * each command module references into the owned Platform and shared state, then registers all of
 * them in one command table. start resolves the data folder and takes the instance lock before
 * construction. The primary instance clears leftover open copies both at construction and at
 * destruction.
 */
#include "runtime/core_runtime.h"

#include "backup/backup_commands.h"
#include "catalogs/catalog_commands.h"
#include "desktop/desktop_commands.h"
#include "dictation/dictation_commands.h"
#include "dictation/model_download.h"
#include "files/file_commands.h"
#include "files/open_copies.h"
#include "generations/generation_commands.h"
#include "ocr/ocr_commands.h"
#include "ocr/ocr_session.h"
#include "platform/linux/curl_http_client.h"
#include "platform/linux/secret_service_store.h"
#include "platform/linux/tpm_key_credentials.h"
#include "platform/linux/xdg_paths.h"
#include "platform/ocr_data.h"
#include "sealing/sealing_commands.h"
#include "search/search_commands.h"
#include "shares/share_commands.h"
#include "vault/vault_commands.h"

namespace talvoris {

// Clipboard, dialogs, window, dictation and new_password_kdf are not set here.
CoreRuntime::Platform CoreRuntime::system_platform() {
  Platform platform;
  platform.paths = std::make_unique<platform::XdgPaths>();
  platform.files = std::make_unique<platform::SystemFileSystem>();
  platform.credentials = std::make_unique<platform::SecretServiceStore>();
  platform.random = std::make_unique<platform::SystemRandom>();
  platform.clock = std::make_unique<platform::SystemClock>();
  // The TPM-backed provider keeps its files below the data folder. Without one, quick unlock gets
  // the unavailable provider instead of making platform setup fail.
  if (auto data = platform.paths->data_folder()) {
    platform.key_credentials = std::make_unique<platform::TpmKeyCredentials>(
        std::string(platform::TpmKeyCredentials::kSystemTcti), *data / "rychle-odomknutie");
  } else {
    platform.key_credentials = std::make_unique<platform::UnavailableKeyCredentials>();
  }
  platform.timer = std::make_unique<platform::ThreadTimer>();
  platform.opener = std::make_unique<platform::XdgOpener>();
  platform.disk = std::make_unique<platform::LinuxDiskInfo>();
  platform.environment = platform::process_environment();
  platform.http = std::make_unique<platform::CurlHttpClient>();
  platform.ocr_data = platform::ocr_data_folder();
  return platform;
}

// The modules receive references to objects inside platform_, which is moved in first, so they
// point into this runtime's own Platform, not the caller's argument. Dialogs are passed as a raw
// pointer that may be null. platform_.dictation is moved into the dictation module and is empty
// afterwards.
CoreRuntime::CoreRuntime(Platform platform, EventSink& events, std::filesystem::path data_folder,
                         InstanceRecord instance)
    : platform_(std::move(platform)),
      events_(events),
      state_(catalogs::listed_active_catalog(*platform_.files, data_folder)),
      instance_(std::move(instance)),
      vault_{state_, *platform_.files, *platform_.credentials, *platform_.random,
             *platform_.clock, platform_.new_password_kdf},
      quick_unlock_{vault_, *platform_.key_credentials},
      database_{state_, *platform_.files, *platform_.credentials},
      catalogs_{state_, *platform_.files, *platform_.credentials, *platform_.paths, data_folder},
      generations_{vault_, *platform_.paths, *platform_.key_credentials},
      backup_{vault_, *platform_.paths, events_, {}},
      desktop_{state_,
               *platform_.paths,
               *platform_.files,
               platform_.clipboard,
               *platform_.timer,
               platform_.dialogs.get(),
               *platform_.opener,
               *platform_.disk,
               platform_.window,
               platform_.environment,
               desktop::configured_web_sites(),
               {},
               {}},
      scratch_{state_, scratch_state_, *platform_.random},
      dictation_{dictation_state_, std::move(platform_.dictation), *platform_.paths,
                 *platform_.files, *platform_.http, *platform_.clock, events_, platform_.dialogs.get()},
      files_{state_,          files_state_,     *platform_.files,     *platform_.random,
             *platform_.clock, *platform_.paths, platform_.dialogs.get(), *platform_.opener,
             events_},
      ocr_{state_, files_state_, events_, ocr_state_, platform_.ocr_data} {
  // Sends window focus lines into the dictation log. The capture of `this` ties the lambda's life
  // to this runtime.
  desktop_.focus_log = [this](std::string_view line) { dictation_.log.append(line); };
  // All command groups go into the one table_, each bound to the module built above.
  register_instance_commands(table_, instance_);
  vault::register_vault_commands(table_, vault_);
  vault::register_quick_unlock_commands(table_, quick_unlock_);
  sealing::register_sealing_commands(table_, vault_);
  search::register_search_commands(table_, vault_);
  shares::register_share_commands(table_, vault_);
  database::register_database_commands(table_, database_);
  catalogs::register_catalog_commands(table_, catalogs_);
  generations::register_generation_commands(table_, generations_);
  backup::register_backup_commands(table_, backup_);
  desktop::register_desktop_commands(table_, desktop_);
  scratch::register_scratch_commands(table_, scratch_);
  dictation::register_dictation_commands(table_, dictation_);
  files::register_file_commands(table_, files_);
  ocr::register_ocr_commands(table_, ocr_);
  // Copies left by an earlier run are plaintext nobody needs any more; a
  // second instance leaves them to the first, whose copies they may be.
  if (instance_.primary) (void)files::clear_open_copies(files_);
}

CoreRuntime::~CoreRuntime() {
  // Queued work is waited for first, because running tasks may still use the modules and the open
  // copies about to be cleared.
  pool_.wait_idle();
  if (instance_.primary) (void)files::clear_open_copies(files_);
}

// Stops dictation and closes the OCR engine; a failure to close is ignored.
void CoreRuntime::cancel_running_work() {
  dictation::cancel_dictation(dictation_state_);
  (void)ocr::close_engine(ocr_state_);
}

Result<std::unique_ptr<CoreRuntime>> CoreRuntime::start(Platform platform, EventSink& events) {
  auto data_folder = platform.paths->data_folder();
  // A missing data folder ends startup before the instance lock is taken.
  if (!data_folder) return data_folder.error();
  // The lock's outcome is not checked here. Whether this run is primary travels in the record and
  // decides whether open copies are cleared.
  InstanceRecord instance = take_instance_lock(*platform.paths);
  return std::unique_ptr<CoreRuntime>(
      new CoreRuntime(std::move(platform), events, *data_folder, std::move(instance)));
}

}  // namespace talvoris
