#pragma once

#include <condition_variable>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "commands/event_sink.h"
#include "commands/worker_pool.h"
#include "dictation/dictation_commands.h"
#include "dictation/dictation_services.h"
#include "dictation/file_digest.h"
#include "dictation/testing/scripted_clock.h"
#include "fileio/testing/faulty_file_system.h"
#include "platform/linux/curl_http_client.h"
#include "platform/linux/xdg_paths.h"
#include "platform/testing_desktop.h"
#include "testing/outcomes.h"
#include "testing/temp_folder.h"

namespace talvoris::dictation::testing {

// Events kept in order, with a way to wait for them.
class RecordedEvents final : public EventSink {
 public:
  void emit(std::string_view name, const Json& payload) override {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(name), payload});
    arrived_.notify_all();
  }

  std::vector<std::pair<std::string, Json>> all() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

  void wait_for_first() {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [this] { return !events_.empty(); });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::pair<std::string, Json>> events_;
};

// The real XDG rules with HOME at `home`; the data folder is created, as the
// program's start-up does.
inline platform::XdgPaths paths_in(const std::filesystem::path& home) {
  platform::XdgPaths paths([home](std::string_view name) -> std::optional<std::string> {
    if (name == "HOME") return home.string();
    return std::nullopt;
  });
  std::filesystem::create_directories(paths.data_folder().value());
  return paths;
}

// A model table like the product's, served from `server` over plain HTTP.
inline ModelTable loopback_table(std::string server) {
  ModelTable table = ModelTable::product();
  table.server = std::move(server);
  table.allow_plain_http = true;
  table.entries[0].download_path = "/modely/presny.bin";
  table.entries[1].download_path = "/modely/rychly.bin";
  return table;
}

// The dictation commands on their own, on a temporary data folder, with the
// real file system (faults on request), the real HTTP client and a scripted
// clock, reached through the real dispatcher as a transport would reach them.
class DictationHarness {
 public:
  explicit DictationHarness(ModelTable table = loopback_table("http://127.0.0.1:9"))
      : paths_(paths_in(home_.path())) {
    start_core(DictationConfig{std::move(table)});
  }

  // A new program on the same data folder: the slot is empty and no file
  // counts as checked any more.
  void restart() {
    DictationConfig config = core_->services.config;
    core_.reset();
    start_core(std::move(config));
  }

  std::future<Outcome> start(std::string name, Json args = Json::object(),
                             std::optional<std::vector<std::uint8_t>> body = std::nullopt,
                             std::map<std::string, std::string> headers = {}) {
    auto answer = std::make_shared<std::promise<Outcome>>();
    auto future = answer->get_future();
    Call call{std::move(name), std::move(args), std::move(body), std::move(headers)};
    core_->dispatcher.dispatch(
        std::move(call), [answer](Outcome outcome) { answer->set_value(std::move(outcome)); });
    return future;
  }

  Outcome call(std::string name, Json args = Json::object()) {
    return start(std::move(name), std::move(args)).get();
  }

  Outcome transcribe(std::vector<std::uint8_t> body,
                     std::optional<std::string> rate = std::nullopt) {
    std::map<std::string, std::string> headers;
    if (rate) headers["x-sample-rate"] = *rate;
    return start("dictation_transcribe", Json::object(), std::move(body), std::move(headers)).get();
  }

  // Puts `model_file` in place as the fast model and makes the table expect
  // exactly that file.
  void install_fast_model(const std::filesystem::path& model_file) {
    ModelEntry& fast = fast_entry();
    std::filesystem::create_directories(folder().path());
    std::filesystem::copy_file(model_file, folder().model(fast),
                               std::filesystem::copy_options::overwrite_existing);
    fast.sha256 = *sha256_of_file(model_file);
    fast.bytes = std::filesystem::file_size(model_file);
  }

  std::string log_text() const {
    return talvoris::testing::file_text(data_folder() / "diktovanie-zaznam.txt");
  }

  std::filesystem::path data_folder() const { return paths_.data_folder().value(); }
  ModelFolder folder() const { return ModelFolder(data_folder()); }
  ModelEntry& fast_entry() { return core_->services.config.models.entries[1]; }
  DictationServices& services() { return core_->services; }
  const Dispatcher& dispatcher() const { return core_->dispatcher; }
  void wait_idle() { core_->pool.wait_idle(); }
  // The file system the commands use: the real one, with faults on request.
  talvoris::testing::FaultyFileSystem& files() { return files_; }
  ScriptedClock& clock() { return clock_; }
  RecordedEvents& events() { return events_; }
  // The open dialog where the user picks a model file of her own.
  platform::PresetDialogs& dialogs() { return dialogs_; }

 private:
  struct Core {
    Core(DictationConfig config, const platform::Paths& paths, platform::FileSystem& files,
         platform::HttpClient& http, const platform::Clock& clock, EventSink& events,
         platform::Dialogs& dialogs)
        : services(state, std::move(config), paths, files, http, clock, events, &dialogs) {
      register_dictation_commands(table, services);
    }
    ~Core() { pool.wait_idle(); }

    DictationState state;
    DictationServices services;
    CommandTable table;
    WorkerPool pool{2};
    Dispatcher dispatcher{table, pool};
  };

  void start_core(DictationConfig config) {
    core_ = std::make_unique<Core>(std::move(config), paths_, files_, http_, clock_, events_,
                                   dialogs_);
  }

  talvoris::testing::TempFolder home_;
  platform::XdgPaths paths_;
  platform::SystemFileSystem system_files_;
  talvoris::testing::FaultyFileSystem files_{system_files_};
  platform::CurlHttpClient http_;
  ScriptedClock clock_;
  RecordedEvents events_;
  platform::PresetDialogs dialogs_{std::nullopt};
  std::unique_ptr<Core> core_;
};

}  // namespace talvoris::dictation::testing
