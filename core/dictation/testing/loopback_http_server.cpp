/*
 * Runs a tiny HTTP responder on a background thread. The constructor binds a kernel-chosen
 * loopback port and starts run(), which accepts clients one after another and answers each from
 * the path-to-response map that serve and serve_stalling fill. A pipe is the stop signal: every
 * blocking wait polls it alongside the socket, so the destructor's single byte wakes the thread
 * wherever it waits, even mid-stall. The mutex guards the response map and the User-Agent list,
 * which the test thread and the server thread share.
 */
#include "dictation/testing/loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/http_client.h"

namespace talvoris::dictation::testing {
namespace {

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // send may write only part of the bytes, hence the loop; MSG_NOSIGNAL makes a vanished peer an
    // error return instead of SIGPIPE.
    ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string header_value(std::string_view request, std::string_view name) {
  std::size_t at = 0;
  // The search starts at 0, so the request line before the first CRLF is never matched as a
  // header; the blank line ending the headers gives an empty line that cannot match.
  while ((at = request.find("\r\n", at)) != std::string_view::npos) {
    at += 2;
    std::string_view line = request.substr(at, request.find("\r\n", at) - at);
    // Requiring ':' right after the name keeps a longer name with the same start, such as
    // "User-Agent-X:", from matching; the case of the name is ignored.
    if (line.size() > name.size() && line[name.size()] == ':' &&
        strncasecmp(line.data(), name.data(), name.size()) == 0) {
      std::string_view value = line.substr(name.size() + 1);
      while (value.starts_with(' ')) value.remove_prefix(1);
      return std::string(value);
    }
  }
  return {};
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The zeroed port asks the kernel for a free one, which getsockname then reads back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 ||
      ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 4) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(stop_pipe_, O_CLOEXEC) != 0) {
    throw std::runtime_error("loopback server could not start");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  (void)::write(stop_pipe_[1], "x", 1);
  // The descriptors are closed only after the join, so the thread never polls a closed one.
  thread_.join();
  ::close(listener_);
  ::close(stop_pipe_[0]);
  ::close(stop_pipe_[1]);
}

std::string LoopbackHttpServer::base_url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

void LoopbackHttpServer::serve(const std::string& path, int status, std::string body) {
  std::lock_guard lock(mutex_);
  responses_[path] = Response{status, std::move(body), std::nullopt};
}

void LoopbackHttpServer::serve_stalling(const std::string& path, std::string body,
                                        std::size_t sent) {
  std::lock_guard lock(mutex_);
  responses_[path] = Response{200, std::move(body), sent};
}

std::vector<std::string> LoopbackHttpServer::user_agents() const {
  std::lock_guard lock(mutex_);
  return user_agents_;
}

bool LoopbackHttpServer::wait_readable(int fd) const {
  pollfd watched[2] = {{fd, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
  // Retries a failed poll, such as one interrupted by a signal; no timeout.
  while (::poll(watched, 2, -1) < 0) {
  }
  // Stopping wins even when `fd` is readable at the same moment.
  return (watched[1].revents & POLLIN) == 0;
}

void LoopbackHttpServer::run() {
  while (wait_readable(listener_)) {
    int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    answer(client);
    ::close(client);
  }
}

void LoopbackHttpServer::answer(int client) {
  std::string request;
  char buffer[4096];
  // Reads only up to the blank line that ends the headers; any request body is ignored.
  while (request.find("\r\n\r\n") == std::string::npos) {
    if (!wait_readable(client)) return;
    ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    request.append(buffer, static_cast<std::size_t>(got));
  }
  std::size_t path_start = request.find(' ') + 1;
  // The text between the first two spaces, e.g. "GET /modely/rychly.bin HTTP/1.1" gives
  // "/modely/rychly.bin".
  std::string path = request.substr(path_start, request.find(' ', path_start) - path_start);

  Response response{404, "not here", std::nullopt};
  {
    std::lock_guard lock(mutex_);
    // Every request is recorded, unknown paths included; a missing header records an empty string.
    user_agents_.push_back(header_value(request, "User-Agent"));
    if (auto found = responses_.find(path); found != responses_.end()) response = found->second;
  }
  // Content-Length is the full body even when stalling, so the client keeps waiting for bytes that
  // never come.
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " +
                     std::string(platform::reason_phrase(response.status)) +
                     "\r\nContent-Length: " + std::to_string(response.body.size()) +
                     "\r\nConnection: close\r\n\r\n";
  std::string_view body = response.body;
  if (response.stall_after) body = body.substr(0, *response.stall_after);
  // A normal response returns here and run() closes the connection.
  if (!send_all(client, head) || !send_all(client, body) || !response.stall_after) return;
  // Stalled: wait for the client to hang up (or the server to stop).
  while (wait_readable(client) && ::recv(client, buffer, sizeof buffer, 0) > 0) {
  }
}

}  // namespace talvoris::dictation::testing
