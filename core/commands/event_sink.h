#pragma once

#include <string_view>

#include "commands/json.h"

namespace talvoris {

// Where the core's named events go: the web view in the desktop program, an
// event line in the host. Implementations may be called from any thread.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit(std::string_view name, const Json& payload) = 0;
};

}  // namespace talvoris
