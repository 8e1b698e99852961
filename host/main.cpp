// talvoris-host: the core's command layer without a window, spoken as JSON
// lines over stdin and stdout. Tests and tools drive the core through it.
#include <sodium.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "host_session.h"
#include "line_reader.h"
#include "platform/testing_credential_store.h"
#include "platform/testing_desktop.h"
#include "platform/testing_key_credentials.h"
#include "runtime/core_runtime.h"

namespace {

constexpr std::string_view kUsage =
    "Použitie: talvoris-host [--test-credential-store=memory] [--test-kdf=cheap]\n"
    "                        [--test-desktop] [--test-save-dialog=CESTA|cancel]\n"
    "                        [--test-key-credentials] [--test-open-dialog=CESTA]...\n"
    "Číta jeden príkaz JSON na riadok zo vstupu a odpovedá jedným riadkom JSON.\n"
    "Voľby --test-* sú len pre testy: kľúče v pamäti namiesto systémového trezora,\n"
    "lacné odvodenie kľúča z hesla, náhradná schránka a prehliadač, dialóg na\n"
    "uloženie, ktorý vždy odpovie danou cestou, dialóg na výber súborov, ktorý\n"
    "odpovie danými cestami, dialóg na výber priečinka, ktorý odpovie daným\n"
    "priečinkom, a náhradný bezpečnostný čip pre rýchle odomknutie.\n";

// Cheap enough for tests, still within what a key file may name.
constexpr talvoris::crypto::Argon2idParams kCheapKdf{19456, 2, 1};

}  // namespace

int main(int argc, char** argv) {
  using namespace talvoris;
  CoreRuntime::Platform system = CoreRuntime::system_platform();
  bool preset_dialogs = false;
  std::optional<std::filesystem::path> save_answer;
  std::vector<std::filesystem::path> open_answer;
  std::optional<std::filesystem::path> folder_answer;
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (option == "--test-credential-store=memory") {
      system.credentials = std::make_unique<platform::InMemoryCredentialStore>();
    } else if (option == "--test-kdf=cheap") {
      system.new_password_kdf = kCheapKdf;
    } else if (option == "--test-key-credentials") {
      system.key_credentials = std::make_unique<platform::ScriptedKeyCredentials>();
    } else if (option == "--test-desktop") {
      system.clipboard = std::make_shared<platform::FakeClipboard>();
      system.timer = std::make_unique<platform::ManualTimer>();
      system.opener = std::make_unique<platform::RecordingOpener>();
    } else if (option.starts_with("--test-save-dialog=")) {
      std::string_view answer = option.substr(std::string_view("--test-save-dialog=").size());
      if (answer != "cancel") save_answer = std::filesystem::path(answer);
      preset_dialogs = true;
    } else if (option.starts_with("--test-open-dialog=")) {
      open_answer.emplace_back(option.substr(std::string_view("--test-open-dialog=").size()));
      preset_dialogs = true;
    } else if (option.starts_with("--test-folder-dialog=")) {
      folder_answer = std::filesystem::path(option.substr(std::string_view("--test-folder-dialog=").size()));
      preset_dialogs = true;
    } else {
      std::cerr << "talvoris-host: neznáma voľba " << option << "\n" << kUsage;
      return 2;
    }
  }

  if (preset_dialogs) {
    system.dialogs = std::make_unique<platform::PresetDialogs>(save_answer, open_answer, folder_answer);
  }

  std::ios::sync_with_stdio(false);
  // Reading stdin must not flush stdout on its own: worker threads write
  // replies under the writer's lock, and a flush from the reading thread
  // outside it raced with them and could send a reply twice.
  std::cin.tie(nullptr);
  host::LineWriter writer(std::cout);
  auto runtime = CoreRuntime::start(std::move(system), writer);
  if (!runtime) {
    std::cerr << "talvoris-host: " << runtime.error().message << "\n";
    return 1;
  }

  host::HostSession session((*runtime)->dispatcher(), writer);
  // A line may carry dictated audio or a secret; none outlives its call: the
  // reader wipes each line before the next, the session wipes what it parsed.
  host::LineReader lines(STDIN_FILENO);
  std::string_view line;
  while (lines.next(line)) session.handle_line(line);
  (*runtime)->wait_idle();
  return 0;
}
