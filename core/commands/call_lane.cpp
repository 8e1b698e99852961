#include "commands/call_lane.h"

#include <memory>

namespace talvoris {

void CallLane::dispatch(Call call, Completion done) {
  // The task is copied into the pool's queue; the call is moved only once.
  auto taken = std::make_shared<Call>(std::move(call));
  lane_.post([this, taken, done = std::move(done)]() mutable {
    dispatcher_.dispatch(std::move(*taken), std::move(done));
  });
}

}  // namespace talvoris
