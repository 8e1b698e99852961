#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/error.h"
#include "commands/json.h"

namespace talvoris {

// JSON types a command argument may have. `bytes` travels as Base64 text;
// the command decodes it, because a bad encoding is its own, command-specific
// failure (for example a malformed recovery secret).
enum class ArgType { text, bytes, integer, number, boolean, array, text_array, object };

enum class Presence { required, nullable };

struct ArgSpec {
  std::string_view name;
  ArgType type;
  Presence presence = Presence::required;
};

// Arguments already checked against a command's ArgSpecs, so reading them
// cannot fail. A nullable argument that was absent reads as null.
class Args {
 public:
  explicit Args(Json checked) : values_(std::move(checked)) {}

  const std::string& text(std::string_view name) const;
  std::optional<std::string> optional_text(std::string_view name) const;
  std::int64_t integer(std::string_view name) const;
  double number(std::string_view name) const;
  bool boolean(std::string_view name) const;
  const Json& array(std::string_view name) const;
  const Json& object(std::string_view name) const;
  std::vector<std::string> texts(std::string_view name) const;
  bool is_null(std::string_view name) const;

  // Overwrites every text held; the dispatcher does this after the handler.
  void wipe() { wipe_strings(values_); }

 private:
  const Json& at(std::string_view name) const;
  Json values_;
};

// What a handler receives: its arguments and, for the few commands that take
// bytes directly, the raw body and its headers (names in lower case). The
// body is writable so a handler can wipe sensitive bytes once it is done.
struct Request {
  Args args;
  std::vector<std::uint8_t>* body = nullptr;
  const std::map<std::string, std::string>* headers = nullptr;
  // What the command's Note returned when the call was taken; null for a
  // command without one.
  const std::any* noted = nullptr;
};

// Direct commands finish before the next call is taken; worker commands wait
// on dialogs, the network or long computation, and run on the worker pool.
enum class Execution { direct, worker };

using Handler = std::function<Result<Json>(const Request&)>;

// Runs on the dispatching thread when a call is taken, before a worker
// command waits for the pool, so the command can note the state it was sent
// for: a call taken after it then cannot change what it works on.
using Note = std::function<std::any()>;

struct Command {
  std::string name;
  Execution execution = Execution::direct;
  std::vector<ArgSpec> args;
  Handler handler;
  Note note = {};
};

}  // namespace talvoris
