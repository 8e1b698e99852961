#pragma once

#include <mutex>
#include <ostream>
#include <string_view>

#include "commands/dispatcher.h"
#include "commands/event_sink.h"

namespace talvoris::host {

// Writes whole lines to one stream from any thread; also the host's event
// sink, so events interleave with replies line by line.
class LineWriter final : public EventSink {
 public:
  explicit LineWriter(std::ostream& out) : out_(out) {}

  void write(const Json& line);
  void emit(std::string_view name, const Json& payload) override;

 private:
  std::mutex mutex_;
  std::ostream& out_;
};

// One request line in, one reply line out (worker commands reply later, and
// possibly out of order; the id pairs them). A line that cannot be understood
// gets an error line, and the session goes on.
class HostSession {
 public:
  HostSession(const Dispatcher& dispatcher, LineWriter& writer)
      : dispatcher_(dispatcher), writer_(writer) {}

  void handle_line(std::string_view line);

 private:
  const Dispatcher& dispatcher_;
  LineWriter& writer_;
};

}  // namespace talvoris::host
