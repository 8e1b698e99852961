#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstdlib>
#include <future>
#include <thread>

namespace talvoris::platform {
namespace {

std::string unique_scope(std::string_view name) {
  return std::string(name) + "/" + std::to_string(::getpid());
}

bool readable(int handle, int wait_ms) {
  pollfd wait{handle, POLLIN, 0};
  return ::poll(&wait, 1, wait_ms) == 1;
}

// The first instance's side of one hand-over, as the shell's main loop runs
// it: wait for the listener, then for each piece of the request.
SingleInstance::Caller::Request serve_one(SingleInstance& first, bool ending) {
  if (!readable(first.listening_handle(), 5000)) return SingleInstance::Caller::Request::refused;
  auto caller = first.accept();
  if (!caller) return SingleInstance::Caller::Request::refused;
  for (;;) {
    auto request = caller->read();
    if (request == SingleInstance::Caller::Request::activate) caller->answer(ending);
    if (request != SingleInstance::Caller::Request::incomplete) return request;
    if (!readable(caller->handle(), 5000)) return SingleInstance::Caller::Request::refused;
  }
}

class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SingleInstance, ASecondStartHandsOverAndTheFirstIsAskedToPresent) {
  std::string scope = unique_scope("hand-over");
  SingleInstance first;
  ASSERT_EQ(*SingleInstance::claim(first, scope), SingleInstance::Role::first);

  auto served = std::async(std::launch::async, [&first] { return serve_one(first, false); });
  SingleInstance second;
  auto role = SingleInstance::claim(second, scope);
  ASSERT_TRUE(role);
  EXPECT_EQ(*role, SingleInstance::Role::handed_over);
  EXPECT_EQ(served.get(), SingleInstance::Caller::Request::activate);
  EXPECT_EQ(second.listening_handle(), -1);
}

TEST(SingleInstance, ScopesAreIndependentAndFreedWhenTheFirstEnds) {
  std::string scope = unique_scope("freed");
  {
    SingleInstance first;
    ASSERT_EQ(*SingleInstance::claim(first, scope), SingleInstance::Role::first);
    SingleInstance other;
    EXPECT_EQ(*SingleInstance::claim(other, scope + "-other"), SingleInstance::Role::first);
  }
  SingleInstance after;
  EXPECT_EQ(*SingleInstance::claim(after, scope), SingleInstance::Role::first);
}

// A start on another display or in another login session of the same user
// must not hand over to a window it cannot see.
TEST(SingleInstance, AnotherGraphicalSessionIsAScopeOfItsOwn) {
  std::string scope = unique_scope("session");
  struct Case {
    const char* variable;
    const char* value;
  };
  const Case cases[] = {{"DISPLAY", ":71"}, {"WAYLAND_DISPLAY", "wayland-71"},
                        {"XDG_SESSION_ID", "71"}};
  ScopedVariable display("DISPLAY", ":70");
  SingleInstance first;
  ASSERT_EQ(*SingleInstance::claim(first, scope), SingleInstance::Role::first);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    ScopedVariable other(c.variable, c.value);
    SingleInstance elsewhere;
    EXPECT_EQ(*SingleInstance::claim(elsewhere, scope), SingleInstance::Role::first);
  }
}

// An instance whose window has closed answers "ending"; the new start waits
// for it to go and then becomes the first itself.
TEST(SingleInstance, AStartWaitsForAnEndingInstanceAndReplacesIt) {
  std::string scope = unique_scope("ending");
  auto first = std::make_unique<SingleInstance>();
  ASSERT_EQ(*SingleInstance::claim(*first, scope), SingleInstance::Role::first);

  auto ended = std::async(std::launch::async, [&first] {
    auto request = serve_one(*first, true);
    serve_one(*first, true);  // the start asks again while this one drains
    first.reset();            // and then this instance ends
    return request;
  });
  SingleInstance second;
  auto role = SingleInstance::claim(second, scope);
  ASSERT_TRUE(role);
  EXPECT_EQ(*role, SingleInstance::Role::first);
  EXPECT_EQ(ended.get(), SingleInstance::Caller::Request::activate);
  EXPECT_NE(second.listening_handle(), -1);
}

// A caller that connects and says nothing, or says something else, never
// holds up the main loop: reading returns at once.
TEST(SingleInstance, ReadingARequestNeverWaits) {
  std::string scope = unique_scope("silent");
  SingleInstance first;
  ASSERT_EQ(*SingleInstance::claim(first, scope), SingleInstance::Role::first);

  sockaddr_un address{};
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(first.listening_handle(), reinterpret_cast<sockaddr*>(&address), &length), 0);
  int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_TRUE(readable(first.listening_handle(), 5000));
  auto caller = first.accept();
  ASSERT_TRUE(caller);

  EXPECT_EQ(caller->read(), SingleInstance::Caller::Request::incomplete);
  ASSERT_EQ(::send(silent, "acti", 4, 0), 4);
  ASSERT_TRUE(readable(caller->handle(), 5000));
  EXPECT_EQ(caller->read(), SingleInstance::Caller::Request::incomplete);
  ASSERT_EQ(::send(silent, "XXXXX", 5, 0), 5);
  ASSERT_TRUE(readable(caller->handle(), 5000));
  EXPECT_EQ(caller->read(), SingleInstance::Caller::Request::refused);
  ::close(silent);
}

}  // namespace
}  // namespace talvoris::platform
