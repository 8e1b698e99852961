#include "platform/single_instance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "commands/error_codes.h"

// A Unix socket in the abstract namespace: bound atomically, gone with the
// process, no stale file to clean. Both ends check the peer's user id, since
// any local user can bind or connect to an abstract name.
namespace talvoris::platform {
namespace {

constexpr std::string_view kActivate = "activate\n";
constexpr std::string_view kPresented = "ok\n";
constexpr int kConnectAttempts = 40;
constexpr auto kConnectPause = std::chrono::milliseconds(50);
constexpr int kReplyWaitMs = 3000;
constexpr int kRequestWaitMs = 500;  // the main loop waits this long at most

constexpr std::string_view kNoSocket = "Spojenie s už spusteným programom sa nepodarilo vytvoriť.";

std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

struct Address {
  sockaddr_un raw{};
  socklen_t length = 0;
};

Address address_for(std::string_view scope) {
  char name[96];
  int written = std::snprintf(name, sizeof name, "eu.talvoris.app/%u/%016llx",
                              static_cast<unsigned>(::getuid()),
                              static_cast<unsigned long long>(fnv1a(scope)));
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

// Asks the running instance to present its window. Once the request is
// sent the hand-over has happened: a first instance still starting up reads
// it when its main loop runs, even after this process has gone. The short
// wait for its answer only keeps the two starts in order when it is quick.
bool hand_over(int socket) {
  if (!peer_is_this_user(socket)) return false;
  if (::send(socket, kActivate.data(), kActivate.size(), MSG_NOSIGNAL) < 0) return false;
  pollfd wait{socket, POLLIN, 0};
  char reply[8];
  if (::poll(&wait, 1, kReplyWaitMs) == 1) (void)::recv(socket, reply, sizeof reply, 0);
  return true;
}

}  // namespace

Result<SingleInstance::Role> SingleInstance::claim(SingleInstance& instance,
                                                   std::string_view scope) {
  Address address = address_for(scope);
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return socket_error();
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address.raw), address.length) == 0 &&
        ::listen(listener, 8) == 0) {
      instance.listener_ = listener;
      return Role::first;
    }
    ::close(listener);
    if (errno != EADDRINUSE) return socket_error();

    int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0) return socket_error();
    bool connected =
        ::connect(client, reinterpret_cast<sockaddr*>(&address.raw), address.length) == 0;
    bool handed = connected && hand_over(client);
    ::close(client);
    if (handed) return Role::handed_over;
    if (connected) return Error{code::other, std::string(kNoSocket)};
    // The first instance has bound but not yet listened, or just ended: retry.
    std::this_thread::sleep_for(kConnectPause);
  }
  return Error{code::other, std::string(kNoSocket)};
}

SingleInstance::~SingleInstance() {
  if (listener_ >= 0) ::close(listener_);
}

bool SingleInstance::accept_activation() {
  int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (client < 0) return false;
  bool activate = false;
  if (peer_is_this_user(client)) {
    pollfd wait{client, POLLIN, 0};
    char request[16] = {};
    if (::poll(&wait, 1, kRequestWaitMs) == 1) {
      ssize_t got = ::recv(client, request, sizeof request - 1, 0);
      activate = got == static_cast<ssize_t>(kActivate.size()) && request == kActivate;
    }
    if (activate) ::send(client, kPresented.data(), kPresented.size(), MSG_NOSIGNAL);
  }
  ::close(client);
  return activate;
}

}  // namespace talvoris::platform
