#pragma once

#include <string>
#include <string_view>

#include "commands/error.h"

namespace talvoris::platform {

// Keeps one running program per user and data folder: a second start hands
// over to the first, which then presents its window.
class SingleInstance {
 public:
  enum class Role { first, handed_over };

  // `scope` names what must be unique (the data folder). Either this process
  // becomes the first instance and listens, or it asks the running one to
  // present itself and should then end.
  static Result<Role> claim(SingleInstance& instance, std::string_view scope);

  SingleInstance() = default;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  ~SingleInstance();

  // Readable whenever a later start is waiting; watch it in the main loop.
  int listening_handle() const { return listener_; }

  // Answers one waiting start. True when it came from this user and asked for
  // the window; anything else is dropped.
  bool accept_activation();

 private:
  int listener_ = -1;
};

}  // namespace talvoris::platform
