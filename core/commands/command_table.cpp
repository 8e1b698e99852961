/*
 * Keeps commands in a map with a transparent comparator, so find takes a string_view without
 * building a string, and names returns views into the map's own keys.
 */
#include "commands/command_table.h"

#include <stdexcept>

namespace talvoris {

void CommandTable::add(Command command) {
  // Refused at registration, so dispatch can call any stored handler without checking it.
  if (command.name.empty() || !command.handler) {
    throw std::logic_error("command without a name or handler");
  }
  if (commands_.contains(command.name)) {
    throw std::logic_error("command registered twice: " + command.name);
  }
  // The key is copied out first, because command is moved into the same emplace call and its name
  // could already be empty when the key is built.
  std::string name = command.name;
  commands_.emplace(std::move(name), std::move(command));
}

const Command* CommandTable::find(std::string_view name) const {
  auto found = commands_.find(name);
  return found == commands_.end() ? nullptr : &found->second;
}

std::vector<std::string_view> CommandTable::names() const {
  std::vector<std::string_view> all;
  all.reserve(commands_.size());
  // The views point into the map's keys and stay valid only while the table is unchanged.
  for (const auto& [name, command] : commands_) all.push_back(name);
  return all;
}

}  // namespace talvoris
