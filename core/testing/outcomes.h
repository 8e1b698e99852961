#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

#include "commands/dispatcher.h"

// Small readers for tests that drive the core through its commands.
namespace talvoris::testing {

inline Json args(std::initializer_list<std::pair<const char*, Json>> members) {
  Json object = Json::object();
  for (const auto& [name, value] : members) object[name] = value;
  return object;
}

// "ok", the error code, or the rejection text, so tables of cases read plainly.
inline std::string code_of(const Outcome& outcome) {
  if (std::holds_alternative<Json>(outcome)) return "ok";
  if (auto* error = std::get_if<Error>(&outcome)) return std::string(error->code);
  return "rejected: " + std::get<Rejection>(outcome).text;
}

inline std::string message_of(const Outcome& outcome) {
  auto* error = std::get_if<Error>(&outcome);
  return error ? error->message : "";
}

inline std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace talvoris::testing
