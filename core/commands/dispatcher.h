#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <string>
#include <variant>
#include <vector>

#include "commands/command_table.h"
#include "commands/error.h"
#include "commands/json.h"
#include "commands/worker_pool.h"

namespace talvoris {

// One call as a transport received it.
struct Call {
  std::string name;
  Json args = Json::object();
  std::optional<std::vector<std::uint8_t>> body;
  std::map<std::string, std::string> headers;  // names in lower case
};

// The command layer refused the call (unknown name, missing or mistyped
// argument): a plain text, deliberately without a code.
struct Rejection {
  std::string text;
  friend bool operator==(const Rejection&, const Rejection&) = default;
};

// Exactly one of: the result, a command failure, a rejection.
using Outcome = std::variant<Json, Error, Rejection>;

using Completion = std::function<void(Outcome)>;

// Where the dispatcher reports a handler that threw. The line names the
// command and the exception's type, never its text, which may carry user
// data or secrets.
using FaultLog = std::function<void(std::string_view line)>;

// Writes the line to stderr.
void log_fault_to_stderr(std::string_view line);

// The one entry point every transport uses, so the web-view bridge and the
// host behave alike.
class Dispatcher {
 public:
  Dispatcher(const CommandTable& table, WorkerPool& pool, FaultLog fault_log = log_fault_to_stderr)
      : table_(table), pool_(pool), fault_log_(std::move(fault_log)) {}

  // Direct commands complete before this returns, on the calling thread.
  // Worker commands complete later, on a pool thread.
  void dispatch(Call call, Completion done) const;

 private:
  const CommandTable& table_;
  WorkerPool& pool_;
  FaultLog fault_log_;
};

// The error envelope: `code`, then `message`.
Json envelope(const Error& error);

}  // namespace talvoris
