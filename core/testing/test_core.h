/*
 * Runs a complete CoreRuntime for tests. start() begins from the system platform and swaps in test
 * doubles rooted in a temporary home folder, keeping raw pointers to the doubles the runtime owns
 * so tests can drive them. The credential store and the key credentials live in TestCore itself
 * and reach the runtime through forwarding wrappers, so they survive restart(), which destroys the
 * runtime and builds a new one on the same folder. The clipboard is handed over as a shared
 * pointer, so it also stays the same across restarts. call() dispatches a command and blocks until
 * the dispatcher answers.
 */
#pragma once

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "commands/event_sink.h"
#include "platform/clock.h"
#include "platform/linux/xdg_paths.h"
#include "platform/testing_credential_store.h"
#include "platform/testing_desktop.h"
#include "platform/testing_key_credentials.h"
#include "runtime/core_runtime.h"
#include "testing/temp_folder.h"

namespace talvoris::testing {

// The whole core as the host runs it, on a temporary data folder, with
// credentials in memory, a settable clock and a cheap key derivation.
class TestCore {
 public:
  // The default Argon2id parameters for new passwords, kept cheap so tests derive keys quickly;
  // the constructor can take others.
  static constexpr crypto::Argon2idParams kCheapKdf{19456, 2, 1};

  // Keeps every event, for tests that check what was reported.
  class RecordedEvents final : public EventSink {
   public:
    // The mutex lets events be emitted and taken from different threads.
    void emit(std::string_view name, const Json& payload) override {
      std::lock_guard lock(mutex_);
      events_.emplace_back(std::string(name), payload);
    }
    // Hands over everything recorded and leaves the list empty, so each call sees only the events
    // emitted since the previous one.
    std::vector<std::pair<std::string, Json>> take() {
      std::lock_guard lock(mutex_);
      return std::exchange(events_, {});
    }

   private:
    std::mutex mutex_;
    std::vector<std::pair<std::string, Json>> events_;
  };

  // The chosen parameters are stored, so every restart uses the same ones.
  explicit TestCore(crypto::Argon2idParams new_password_kdf = kCheapKdf)
      : new_password_kdf_(new_password_kdf) {
    start();
  }

  // Ends this core and starts a new one on the same data folder and the same
  // credentials, as a restart of the program would.
  void restart() {
    // The old runtime is destroyed before the new one opens the same data folder; clock_, timer_,
    // dialogs_ and opener_ point into it until start() replaces them.
    runtime_.reset();
    start();
  }

  // Restarts with `provider` as the system's authenticator; it must outlive
  // this core.
  void restart_with_key_credentials(platform::KeyCredentialProvider& provider) {
    // Takes effect through start(), which wraps whatever authenticator_ points to.
    authenticator_ = &provider;
    restart();
  }

  // Calls a command and waits for its answer.
  Outcome call(std::string name, Json args = Json::object()) {
    // `answer` is captured by reference. future.get() blocks until the callback sets a value, so
    // the promise outlives the callback's use of it; if no answer ever comes, call() never
    // returns.
    std::promise<Outcome> answer;
    auto future = answer.get_future();
    Call c;
    c.name = std::move(name);
    c.args = std::move(args);
    runtime_->dispatcher().dispatch(std::move(c),
                                    [&answer](Outcome outcome) { answer.set_value(std::move(outcome)); });
    return future.get();
  }

  const Dispatcher& dispatcher() const { return runtime_->dispatcher(); }
  CoreRuntime& runtime() { return *runtime_; }
  AppState& state() { return runtime_->state(); }
  files::FileAnswer serve_file(std::string_view path, std::optional<std::string_view> range) {
    return runtime_->serve_file(path, range);
  }

  // Derived from the temporary home alone, not asked of the runtime.
  std::filesystem::path data_folder() const {
    return home_.path() / ".local" / "share" / "eu.talvoris.app";
  }
  const std::filesystem::path& home() const { return home_.path(); }
  // The clock, timer, dialogs and opener belong to the current runtime, so references taken from
  // these accessors go stale at the next restart.
  platform::SettableClock& clock() { return *clock_; }
  platform::InMemoryCredentialStore& credentials() { return credentials_; }
  platform::FakeClipboard& clipboard() { return *clipboard_; }
  platform::ManualTimer& timer() { return *timer_; }
  platform::PresetDialogs& dialogs() { return *dialogs_; }
  platform::RecordingOpener& opener() { return *opener_; }
  platform::ScriptedKeyCredentials& key_credentials() { return key_credentials_; }
  RecordedEvents& events() { return events_; }

 private:
  // Lets the runtime own a store while the credentials outlive it.
  class SharedCredentials final : public platform::CredentialStore {
   public:
    // Forwards each call to a store held by reference, so the runtime's owning pointer destroys
    // only this wrapper.
    explicit SharedCredentials(CredentialStore& store) : store_(store) {}
    Result<Lookup> read(std::string_view s, std::string_view u, const Reader& r) override {
      return store_.read(s, u, r);
    }
    Status write(std::string_view s, std::string_view u, std::span<const std::uint8_t> b) override {
      return store_.write(s, u, b);
    }
    Status remove(std::string_view s, std::string_view u) override { return store_.remove(s, u); }

   private:
    CredentialStore& store_;
  };

  // Lets the runtime own an authenticator while the double outlives it.
  class SharedKeyCredentials final : public platform::KeyCredentialProvider {
   public:
    explicit SharedKeyCredentials(KeyCredentialProvider& provider) : provider_(provider) {}
    bool is_supported() override { return provider_.is_supported(); }
    platform::KeyCredentialSignature create_and_sign(std::string_view n, std::string_view p,
                                                     std::span<const std::uint8_t> d) override {
      return provider_.create_and_sign(n, p, d);
    }
    platform::KeyCredentialSignature open_and_sign(std::string_view n, std::string_view p,
                                                   std::span<const std::uint8_t> d) override {
      return provider_.open_and_sign(n, p, d);
    }
    Status remove(std::string_view n) override { return provider_.remove(n); }

   private:
    KeyCredentialProvider& provider_;
  };

  // Only HOME, pointing at the temporary folder.
  platform::Environment environment_for_home() const {
    // std::less<> lets find take a string_view without building a string. The lambda copies the
    // map, so the Environment does not refer back to this object.
    std::map<std::string, std::string, std::less<>> env{{"HOME", home_.path().string()}};
    return [env](std::string_view name) -> std::optional<std::string> {
      auto found = env.find(name);
      if (found == env.end()) return std::nullopt;
      return found->second;
    };
  }

  void start() {
    // Any platform piece not replaced below stays the system's own.
    auto system = CoreRuntime::system_platform();
    system.paths = std::make_unique<platform::XdgPaths>(environment_for_home());
    system.credentials = std::make_unique<SharedCredentials>(credentials_);
    system.key_credentials = std::make_unique<SharedKeyCredentials>(*authenticator_);
    auto clock = std::make_unique<platform::SettableClock>();
    // The raw pointer is taken before the move, which empties `clock`.
    clock_ = clock.get();
    system.clock = std::move(clock);
    system.new_password_kdf = new_password_kdf_;
    system.clipboard = clipboard_;
    auto timer = std::make_unique<platform::ManualTimer>();
    timer_ = timer.get();
    system.timer = std::move(timer);
    auto dialogs = std::make_unique<platform::PresetDialogs>(std::nullopt);
    dialogs_ = dialogs.get();
    system.dialogs = std::move(dialogs);
    auto opener = std::make_unique<platform::RecordingOpener>();
    opener_ = opener.get();
    system.opener = std::move(opener);
    system.environment = environment_for_home();
    system.window = &window_;
    // The runtime receives events_ by reference; runtime_ is declared after events_, so it is
    // destroyed first.
    runtime_ = std::move(CoreRuntime::start(std::move(system), events_).value());
  }

  crypto::Argon2idParams new_password_kdf_;
  TempFolder home_;
  RecordedEvents events_;
  platform::SettableClock* clock_ = nullptr;
  platform::InMemoryCredentialStore credentials_;
  platform::ScriptedKeyCredentials key_credentials_;
  // Must be declared after key_credentials_, which it points to when initialized.
  platform::KeyCredentialProvider* authenticator_ = &key_credentials_;
  std::shared_ptr<platform::FakeClipboard> clipboard_ = std::make_shared<platform::FakeClipboard>();
  platform::ManualTimer* timer_ = nullptr;
  platform::PresetDialogs* dialogs_ = nullptr;
  platform::RecordingOpener* opener_ = nullptr;
  platform::FocusedWindow window_;
  // Declared last, so it is destroyed before every double and store it refers to.
  std::unique_ptr<CoreRuntime> runtime_;
};

}  // namespace talvoris::testing
