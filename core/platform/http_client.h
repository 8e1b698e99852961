#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace talvoris::platform {

// Receives a download as it arrives. Every method may stop the transfer by
// returning false.
class DownloadSink {
 public:
  virtual ~DownloadSink() = default;
  // The final response's status, after any redirects, before its body.
  virtual bool on_status(int status) = 0;
  virtual bool on_data(std::span<const std::uint8_t> chunk) = 0;
  // Asked at least once a second, also while no data arrives, so a stalled
  // connection can still be given up.
  virtual bool keep_going() = 0;
};

struct DownloadRequest {
  std::string url;
  std::string user_agent;
  // Plain HTTP only for tests against a loopback server; HTTPS otherwise,
  // also for every redirect.
  bool allow_plain_http = false;
  std::chrono::seconds connect_timeout{30};
  // A connection that delivers nothing for this long counts as broken.
  std::chrono::seconds idle_timeout{30};
};

struct DownloadOutcome {
  enum class Kind { completed, stopped, failed };
  Kind kind;
  // For `failed`: the transport's own description of what went wrong.
  std::string failure;
};

// One HTTP GET streamed to a sink.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual DownloadOutcome get(const DownloadRequest& request, DownloadSink& sink) = 0;
};

// The standard reason phrase of an HTTP status ("Not Found" for 404), or an
// empty text for a status without one.
std::string_view reason_phrase(int status);

}  // namespace talvoris::platform
