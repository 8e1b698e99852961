/*
 * Reads typed values from an argument object the dispatcher has already checked. Every accessor
 * goes through at(), which returns a shared null for an absent name, so the nullable readers turn
 * a missing member into nullopt or an empty list.
 */
#include "commands/command.h"

namespace talvoris {

const Json& Args::at(std::string_view name) const {
  // A function-local static, so the reference returned for an absent name stays valid after at
  // returns.
  static const Json null_value;
  auto found = values_.find(name);
  return found == values_.end() ? null_value : *found;
}

const std::string& Args::text(std::string_view name) const {
  // Only for required text arguments; a nullable one that was absent is null here, so use
  // optional_text for those.
  return at(name).get_ref<const std::string&>();
}

std::optional<std::string> Args::optional_text(std::string_view name) const {
  const Json& value = at(name);
  if (value.is_null()) return std::nullopt;
  return value.get<std::string>();
}

std::int64_t Args::integer(std::string_view name) const { return at(name).get<std::int64_t>(); }

double Args::number(std::string_view name) const { return at(name).get<double>(); }

bool Args::boolean(std::string_view name) const { return at(name).get<bool>(); }

const Json& Args::array(std::string_view name) const { return at(name); }

const Json& Args::object(std::string_view name) const { return at(name); }

std::vector<std::string> Args::texts(std::string_view name) const {
  const Json& value = at(name);
  // An absent nullable text array reads as an empty list, not as an error.
  if (value.is_null()) return {};
  return value.get<std::vector<std::string>>();
}

bool Args::is_null(std::string_view name) const { return at(name).is_null(); }

}  // namespace talvoris
