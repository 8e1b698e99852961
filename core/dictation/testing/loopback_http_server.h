#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace talvoris::dictation::testing {

// A small HTTP/1.1 server on 127.0.0.1 for download tests. It answers one
// connection at a time from fixed responses and stops when destroyed, also
// in the middle of a stalled response.
class LoopbackHttpServer {
 public:
  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // "http://127.0.0.1:<port>"
  std::string base_url() const;
  void serve(const std::string& path, int status, std::string body);
  // Sends the headers and the first `sent` bytes of `body`, then keeps the
  // connection open and silent until the client gives up.
  void serve_stalling(const std::string& path, std::string body, std::size_t sent);
  // The User-Agent of every request so far.
  std::vector<std::string> user_agents() const;

 private:
  struct Response {
    int status;
    std::string body;
    std::optional<std::size_t> stall_after;
  };

  void run();
  void answer(int client);
  // Waits until `fd` is readable or the server stops; false when stopping.
  bool wait_readable(int fd) const;

  int listener_ = -1;
  int stop_pipe_[2] = {-1, -1};
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, Response> responses_;
  std::vector<std::string> user_agents_;
  std::thread thread_;
};

}  // namespace talvoris::dictation::testing
