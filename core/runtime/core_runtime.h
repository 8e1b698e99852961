#pragma once

#include <chrono>
#include <memory>

#include "backup/backup_services.h"
#include "catalogs/catalog_services.h"
#include "commands/command_table.h"
#include "commands/dispatcher.h"
#include "commands/event_sink.h"
#include "commands/worker_pool.h"
#include "crypto/argon2id.h"
#include "database/database_commands.h"
#include "desktop/desktop_services.h"
#include "dictation/dictation_services.h"
#include "dictation/dictation_state.h"
#include "files/file_serving.h"
#include "files/files_services.h"
#include "generations/generation_services.h"
#include "instance/instance_lock.h"
#include "keyfile/key_file.h"
#include "ocr/ocr_services.h"
#include "platform/clock.h"
#include "platform/credential_store.h"
#include "platform/file_system.h"
#include "platform/http_client.h"
#include "platform/key_credentials.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "scratch/scratch_commands.h"
#include "state/app_state.h"
#include "vault/quick_unlock.h"
#include "vault/vault_services.h"

namespace talvoris {

// Everything a transport needs to serve commands: the shared state, the
// instance lock, the command table and the dispatcher. The desktop program
// and the host build it the same way.
class CoreRuntime {
 public:
  // The operating-system services the core uses, and the one tunable that
  // tests change.
  struct Platform {
    std::unique_ptr<platform::Paths> paths;
    std::unique_ptr<platform::FileSystem> files;
    std::unique_ptr<platform::CredentialStore> credentials;
    std::unique_ptr<platform::Random> random;
    std::unique_ptr<platform::Clock> clock;
    std::unique_ptr<platform::KeyCredentialProvider> key_credentials;
    // Desktop services; a program without a window has no clipboard,
    // dialogs or window (null).
    std::shared_ptr<platform::Clipboard> clipboard;
    std::unique_ptr<platform::Timer> timer;
    std::unique_ptr<platform::Dialogs> dialogs;
    std::unique_ptr<platform::Opener> opener;
    std::unique_ptr<platform::DiskInfo> disk;
    platform::WindowFocus* window = nullptr;
    platform::Environment environment;
    std::unique_ptr<platform::HttpClient> http;
    crypto::Argon2idParams new_password_kdf = keyfile::kNewPasswordKdf;
    // The speech models and their download server; tests bring their own.
    dictation::DictationConfig dictation;
    // Where the text-recognition data lies; tests may name a folder without it.
    std::filesystem::path ocr_data;
  };

  // The product's services on this system.
  static Platform system_platform();

  // Runs the start-up steps: shared state, command table, instance lock.
  static Result<std::unique_ptr<CoreRuntime>> start(Platform platform, EventSink& events);

  const Dispatcher& dispatcher() const { return dispatcher_; }
  // The shared state, for tests and tools that call the core's functions
  // directly rather than through commands.
  AppState& state() { return state_; }
  const InstanceRecord& instance() const { return instance_; }

  // Waits until every worker command has completed.
  void wait_idle() { pool_.wait_idle(); }
  // The same, for `bound` at most. True when every one has completed.
  bool wait_idle_for(std::chrono::milliseconds bound) { return pool_.wait_idle_for(bound); }

  // Answers one request of the tlfile scheme; safe on any thread.
  files::FileAnswer serve_file(std::string_view path, std::optional<std::string_view> range) {
    return files::serve_file(state_, *platform_.files, path, range);
  }

  // The program is closing: running downloads, transcriptions and text
  // recognitions stop.
  // Everything else that was asked for still runs to its end, so no write
  // the user asked for is lost.
  void cancel_running_work();

  // The primary instance takes the open copies away with it.
  ~CoreRuntime();

 private:
  CoreRuntime(Platform platform, EventSink& events, std::filesystem::path data_folder,
              InstanceRecord instance);

  Platform platform_;
  EventSink& events_;
  AppState state_;
  InstanceRecord instance_;
  scratch::ScratchState scratch_state_;
  vault::VaultServices vault_;
  vault::QuickUnlockServices quick_unlock_;
  database::DatabaseServices database_;
  catalogs::CatalogServices catalogs_;
  generations::GenerationServices generations_;
  backup::BackupServices backup_;
  desktop::DesktopServices desktop_;
  scratch::ScratchServices scratch_;
  dictation::DictationState dictation_state_;
  dictation::DictationServices dictation_;
  files::FilesState files_state_;
  files::FilesServices files_;
  ocr::OcrState ocr_state_;
  ocr::OcrServices ocr_;
  CommandTable table_;
  // Enough threads that a model download and a transcription running at
  // once still leave room for an unlock or a compaction.
  WorkerPool pool_{4};
  Dispatcher dispatcher_{table_, pool_};
};

}  // namespace talvoris
