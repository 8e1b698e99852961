#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <future>

namespace talvoris::platform {
namespace {

std::string unique_scope(std::string_view name) {
  return std::string(name) + "/" + std::to_string(::getpid());
}

TEST(SingleInstance, ASecondStartHandsOverAndTheFirstIsAskedToPresent) {
  std::string scope = unique_scope("hand-over");
  SingleInstance first;
  ASSERT_EQ(*SingleInstance::claim(first, scope), SingleInstance::Role::first);

  auto activated = std::async(std::launch::async, [&first] {
    pollfd wait{first.listening_handle(), POLLIN, 0};
    return ::poll(&wait, 1, 5000) == 1 && first.accept_activation();
  });
  SingleInstance second;
  auto role = SingleInstance::claim(second, scope);
  ASSERT_TRUE(role);
  EXPECT_EQ(*role, SingleInstance::Role::handed_over);
  EXPECT_TRUE(activated.get());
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

}  // namespace
}  // namespace talvoris::platform
