#include "platform/single_instance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "commands/error_codes.h"

// A Unix socket in the abstract namespace: bound atomically, gone with the
// process, no stale file to clean. Both ends check the peer's user id, since
// any local user can bind or connect to an abstract name.
namespace talvoris::platform {
namespace {

constexpr std::string_view kActivate = "activate\n";
constexpr std::string_view kPresented = "ok\n";
constexpr std::string_view kEnding = "ending\n";
constexpr int kConnectAttempts = 40;
constexpr auto kConnectPause = std::chrono::milliseconds(50);
constexpr int kReplyWaitMs = 3000;
// An ending instance drains its work for 5 s at most before it exits.
constexpr auto kEndingWait = std::chrono::seconds(8);

constexpr std::string_view kNoSocket = "Spojenie s už spusteným programom sa nepodarilo vytvoriť.";

std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The graphical session this process shows its window in: the login
// session and the display.
std::string session_name() {
  return variable("XDG_SESSION_ID") + "\n" + variable("WAYLAND_DISPLAY") + "\n" +
         variable("DISPLAY");
}

struct Address {
  sockaddr_un raw{};
  socklen_t length = 0;
};

Address address_for(std::string_view scope) {
  std::string scoped = std::string(scope) + "\n" + session_name();
  char name[96];
  int written = std::snprintf(name, sizeof name, "eu.talvoris.app/%u/%016llx",
                              static_cast<unsigned>(::getuid()),
                              static_cast<unsigned long long>(fnv1a(scoped)));
  Address address;
  address.raw.sun_family = AF_UNIX;
  address.raw.sun_path[0] = '\0';  // abstract namespace
  std::memcpy(address.raw.sun_path + 1, name, static_cast<std::size_t>(written));
  address.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + written);
  return address;
}

bool peer_is_this_user(int socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

Error socket_error() {
  return Error{code::other, std::string(kNoSocket) + " (" + std::strerror(errno) + ")"};
}

enum class HandOver { done, ending, gone, failed };

// Asks the running instance to present its window. Once the request is
// sent the hand-over has happened: a first instance still starting up reads
// it when its main loop runs, even after this process has gone. The short
// wait for its answer keeps the two starts in order when it is quick, and
// tells an instance that is ending, or that closed without reading the
// request, from one that presented its window.
HandOver hand_over(int socket) {
  if (!peer_is_this_user(socket)) return HandOver::failed;
  if (::send(socket, kActivate.data(), kActivate.size(), MSG_NOSIGNAL) < 0) {
    return HandOver::gone;
  }
  pollfd wait{socket, POLLIN, 0};
  char reply[16] = {};
  if (::poll(&wait, 1, kReplyWaitMs) == 1) {
    ssize_t got = ::recv(socket, reply, sizeof reply - 1, 0);
    if (got <= 0) return HandOver::gone;
    if (got == static_cast<ssize_t>(kEnding.size()) && reply == kEnding) return HandOver::ending;
  }
  return HandOver::done;
}

}  // namespace

Result<SingleInstance::Role> SingleInstance::claim(SingleInstance& instance,
                                                   std::string_view scope) {
  Address address = address_for(scope);
  const auto ending_deadline = std::chrono::steady_clock::now() + kEndingWait;
  int unreachable = 0;
  while (unreachable < kConnectAttempts) {
    int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return socket_error();
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address.raw), address.length) == 0 &&
        ::listen(listener, 8) == 0) {
      instance.listener_ = listener;
      return Role::first;
    }
    int bind_error = errno;
    ::close(listener);
    if (bind_error != EADDRINUSE) {
      errno = bind_error;
      return socket_error();
    }

    int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0) return socket_error();
    bool connected =
        ::connect(client, reinterpret_cast<sockaddr*>(&address.raw), address.length) == 0;
    HandOver outcome = connected ? hand_over(client) : HandOver::gone;
    ::close(client);
    if (outcome == HandOver::done) return Role::handed_over;
    if (outcome == HandOver::failed) return Error{code::other, std::string(kNoSocket)};
    if (outcome == HandOver::ending) {
      // Its window is gone and it ends within seconds; then this start is first.
      if (std::chrono::steady_clock::now() > ending_deadline) break;
    } else {
      // The first instance has bound but not yet listened, or just ended: retry.
      ++unreachable;
    }
    std::this_thread::sleep_for(kConnectPause);
  }
  return Error{code::other, std::string(kNoSocket)};
}

SingleInstance::~SingleInstance() {
  if (listener_ >= 0) ::close(listener_);
}

std::optional<SingleInstance::Caller> SingleInstance::accept() {
  int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (client < 0) return std::nullopt;
  if (!peer_is_this_user(client)) {
    ::close(client);
    return std::nullopt;
  }
  return Caller(client);
}

SingleInstance::Caller::Caller(Caller&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), received_(std::move(other.received_)) {}

SingleInstance::Caller::~Caller() {
  if (handle_ >= 0) ::close(handle_);
}

SingleInstance::Caller::Request SingleInstance::Caller::read() {
  char chunk[16];
  for (;;) {
    ssize_t got = ::recv(handle_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (got <= 0) return Request::refused;  // closed early, or failed
    received_.append(chunk, static_cast<std::size_t>(got));
    if (received_.size() >= kActivate.size()) break;
  }
  if (received_ == kActivate) return Request::activate;
  if (kActivate.starts_with(received_)) return Request::incomplete;
  return Request::refused;
}

void SingleInstance::Caller::answer(bool ending) {
  std::string_view reply = ending ? kEnding : kPresented;
  (void)::send(handle_, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace talvoris::platform
