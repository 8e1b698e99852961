#include "commands/dispatcher.h"

#include <cxxabi.h>
#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>
#include <typeinfo>

#include "commands/error_codes.h"
#include "commands/messages.h"
#include "platform/facility_names.h"

namespace talvoris {
namespace {

// Outside input is echoed into rejection texts; keep it short.
std::string clip(std::string_view text) {
  constexpr std::size_t kLimit = 80;
  if (text.size() <= kLimit) return std::string(text);
  return std::string(text.substr(0, kLimit)) + "…";
}

std::string_view expected_name(ArgType type) {
  switch (type) {
    case ArgType::text: return "text";
    case ArgType::bytes: return "text v Base64";
    case ArgType::integer: return "celé číslo";
    case ArgType::number: return "číslo";
    case ArgType::boolean: return "áno/nie";
    case ArgType::array: return "pole";
    case ArgType::text_array: return "pole textov";
    case ArgType::object: return "objekt";
  }
  return "?";
}

std::string_view actual_name(const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean: return "áno/nie";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "celé číslo";
    case Json::value_t::number_float: return "číslo";
    case Json::value_t::string: return "text";
    case Json::value_t::array: return "pole";
    case Json::value_t::object: return "objekt";
    default: return "iná hodnota";
  }
}

bool has_type(const Json& value, ArgType type) {
  switch (type) {
    case ArgType::text:
    case ArgType::bytes: return value.is_string();
    case ArgType::integer:
      return value.is_number_integer() &&
             (!value.is_number_unsigned() ||
              value.get<std::uint64_t>() <=
                  static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
    case ArgType::number: return value.is_number();
    case ArgType::boolean: return value.is_boolean();
    case ArgType::array: return value.is_array();
    case ArgType::text_array:
      if (!value.is_array()) return false;
      for (const auto& item : value) {
        if (!item.is_string()) return false;
      }
      return true;
    case ArgType::object: return value.is_object();
  }
  return false;
}

// Checks the arguments against the command's specs and keeps only the named
// ones; unknown members are ignored, as older or newer callers may send them.
// The values are moved, not copied, so a password exists once, and that copy
// is wiped after the call.
std::variant<Json, Rejection> check_args(const Command& command, Json& args) {
  if (!args.is_object()) {
    return Rejection{message::args_not_object(command.name)};
  }
  Json checked = Json::object();
  for (const ArgSpec& spec : command.args) {
    auto found = args.find(spec.name);
    bool absent = found == args.end() || found->is_null();
    if (absent) {
      if (spec.presence == Presence::required) {
        return Rejection{message::missing_arg(command.name, spec.name)};
      }
      checked[spec.name] = nullptr;
      continue;
    }
    if (!has_type(*found, spec.type)) {
      return Rejection{message::mistyped_arg(command.name, spec.name, expected_name(spec.type),
                                             actual_name(*found))};
    }
    checked[spec.name] = std::move(*found);
  }
  return checked;
}

// The type of the exception being handled, readable ("std::bad_alloc"), or
// "?" when the runtime cannot name it.
std::string current_exception_type() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (type == nullptr) return "?";
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && readable ? readable.get() : type->name();
}

Outcome run(const Command& command, Args args, Call& call, const std::any& noted,
            const FaultLog& fault_log) {
  Request request{std::move(args), call.body ? &*call.body : nullptr, &call.headers,
                  command.note ? &noted : nullptr};
  // Arguments may hold passwords, secrets or note text, and the raw body
  // dictated audio: none of it outlives the call.
  struct WipeAfter {
    Request& request;
    Call& call;
    ~WipeAfter() {
      request.args.wipe();
      wipe_strings(call.args);
      if (call.body) sodium_memzero(call.body->data(), call.body->capacity());
    }
  } wipe_after{request, call};
  try {
    Result<Json> result = command.handler(request);
    if (!result) {
      Error error = std::move(result).take_error();
      error.message = platform::with_platform_facilities(error.message);
      return error;
    }
    return std::move(result).value();
  } catch (...) {
    // Whatever escaped, the envelope stays generic: the exception's text may
    // name internals or user data. The log gets its type only.
    fault_log("command " + command.name + " threw " + current_exception_type());
    return Error{code::other, std::string(message::kInternal)};
  }
}

}  // namespace

void log_fault_to_stderr(std::string_view line) {
  std::fprintf(stderr, "talvoris: %.*s\n", static_cast<int>(line.size()), line.data());
}

void Dispatcher::dispatch(Call call, Completion done) const {
  const Command* command = table_.find(call.name);
  if (command == nullptr) {
    wipe_strings(call.args);
    done(Rejection{message::unknown_command(clip(call.name))});
    return;
  }
  auto checked = check_args(*command, call.args);
  if (auto* rejection = std::get_if<Rejection>(&checked)) {
    wipe_strings(call.args);
    done(std::move(*rejection));
    return;
  }
  Args args(std::move(std::get<Json>(checked)));
  auto noted = std::make_shared<std::any>(command->note ? command->note() : std::any());
  if (command->execution == Execution::direct) {
    done(run(*command, std::move(args), call, *noted, fault_log_));
    return;
  }
  auto shared_call = std::make_shared<Call>(std::move(call));
  auto shared_args = std::make_shared<Args>(std::move(args));
  pool_.post([command, shared_call, shared_args, noted, fault_log = fault_log_,
               done = std::move(done)] {
    done(run(*command, std::move(*shared_args), *shared_call, *noted, fault_log));
  });
}

Json envelope(const Error& error) {
  Json body = Json::object();
  body["code"] = error.code;
  body["message"] = error.message;
  return body;
}

}  // namespace talvoris
