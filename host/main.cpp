// talvoris-host: the core's command layer without a window, spoken as JSON
// lines over stdin and stdout. Tests and tools drive the core through it.
#include <iostream>
#include <string>

#include "host_session.h"
#include "platform/linux/xdg_paths.h"
#include "runtime/core_runtime.h"

namespace {

constexpr std::string_view kUsage =
    "Použitie: talvoris-host\n"
    "Číta jeden príkaz JSON na riadok zo vstupu a odpovedá jedným riadkom JSON.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace talvoris;
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      std::cout << kUsage;
      return 0;
    }
    std::cerr << "talvoris-host: neznáma voľba " << option << "\n" << kUsage;
    return 2;
  }

  std::ios::sync_with_stdio(false);
  host::LineWriter writer(std::cout);
  CoreRuntime::Platform platform{std::make_unique<platform::XdgPaths>()};
  auto runtime = CoreRuntime::start(std::move(platform), writer);
  if (!runtime) {
    std::cerr << "talvoris-host: " << runtime.error().message << "\n";
    return 1;
  }

  host::HostSession session((*runtime)->dispatcher(), writer);
  std::string line;
  while (std::getline(std::cin, line)) session.handle_line(line);
  (*runtime)->wait_idle();
  return 0;
}
