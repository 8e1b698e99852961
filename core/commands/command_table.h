#pragma once

#include <string_view>
#include <map>
#include <string>
#include <vector>

#include "commands/command.h"

namespace talvoris {

// Every command the core answers, by exact name.
class CommandTable {
 public:
  // Registering a name twice is a programming error and throws, so start-up
  // fails instead of one command silently shadowing another.
  void add(Command command);

  const Command* find(std::string_view name) const;
  std::vector<std::string_view> names() const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace talvoris
