/*
 * Runs a task once after a delay on its own detached thread, so the caller never waits.
 */
#include <thread>

#include "platform/timer.h"

namespace talvoris::platform {

void ThreadTimer::after(std::chrono::seconds delay, std::function<void()> task) {
  std::thread([delay, task = std::move(task)] {
    std::this_thread::sleep_for(delay);
    task();
  }).detach();
}

}  // namespace talvoris::platform
