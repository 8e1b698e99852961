// The window's main loop while db_compact runs on a 50 MB database and the
// page keeps asking db_all and vault_status, as the practice screen does.
// Measured: the longest gap between two turns of the main loop, which is how
// long a frame of the window may have to wait. The calls go through the lane
// the desktop program uses; beside it, as the peer, each call dispatched on
// the main loop's own thread, as the program did before. Goal: no gap over
// 50 ms through the lane.
#include <glib.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "app/main_thread.h"
#include "commands/call_lane.h"
#include "encoding/base64.h"
#include "testing/test_core.h"

namespace {

using namespace talvoris;
using Clock = std::chrono::steady_clock;

constexpr int kBlobs = 12'800;  // of 4 KiB: 50 MiB
constexpr auto kTick = std::chrono::milliseconds(2);
constexpr guint kPageAskEveryMs = 16;

Call call(std::string name, Json args = Json::object()) {
  Call c;
  c.name = std::move(name);
  c.args = std::move(args);
  return c;
}

bool ok(const Outcome& outcome) { return std::holds_alternative<Json>(outcome); }

// A practice whose database holds 50 MB, half of it deleted, so that
// compaction has its full work to do.
void fill(testing::TestCore& core) {
  std::string sql =
      "DROP TABLE IF EXISTS ballast; CREATE TABLE ballast(b BLOB);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(kBlobs) +
      ") INSERT INTO ballast SELECT randomblob(4096) FROM n;"
      "DELETE FROM ballast WHERE rowid % 2 = 0;";
  Outcome filled = core.call("db_exec", Json{{"sql", sql}});
  if (!ok(filled)) {
    std::fprintf(stderr, "the database could not be filled: %s\n",
                 std::holds_alternative<Error>(filled) ? std::get<Error>(filled).message.c_str() : "");
  }
}

struct Run {
  double compact_ms = 0;
  double longest_gap_ms = 0;
  int answers = 0;
};

// One compaction, with the page's questions every 16 ms until it ends.
// `send` hands a call to the core the way the mode under test does.
Run measure(const std::function<void(Call, Completion)>& send) {
  struct Loop {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    Clock::time_point last_turn = Clock::now();
    Clock::duration longest{};
    bool compacted = false;
    int answers = 0;
  } state;

  guint tick = g_timeout_add(
      static_cast<guint>(kTick.count()),
      [](gpointer data) -> gboolean {
        auto* s = static_cast<Loop*>(data);
        auto now = Clock::now();
        s->longest = std::max(s->longest, now - s->last_turn);
        s->last_turn = now;
        return G_SOURCE_CONTINUE;
      },
      &state);

  struct Asker {
    const std::function<void(Call, Completion)>* send;
    std::function<void(std::function<void()>)>* back;
    Loop* state;
  };
  std::function<void(std::function<void()>)> back = app::MainThread::post;
  Asker asker{&send, &back, &state};
  guint questions = g_timeout_add(
      kPageAskEveryMs,
      [](gpointer data) -> gboolean {
        auto* a = static_cast<Asker*>(data);
        for (const char* name : {"db_all", "vault_status"}) {
          Json args = std::string(name) == "db_all"
                          ? Json{{"sql", "SELECT count(*) AS n FROM ballast"}, {"params", Json::array()}}
                          : Json::object();
          (*a->send)(call(name, args), [a](Outcome) {
            (*a->back)([a] { ++a->state->answers; });
          });
        }
        return G_SOURCE_CONTINUE;
      },
      &asker);

  auto started = Clock::now();
  Clock::duration compact_time{};
  back([&] {
    state.last_turn = Clock::now();
    send(call("db_compact"), [&](Outcome) {
      back([&] {
        compact_time = Clock::now() - started;
        g_main_loop_quit(state.loop);
      });
    });
  });
  g_main_loop_run(state.loop);
  g_source_remove(tick);
  g_source_remove(questions);
  // Let the last answers in, so nothing refers to this frame afterwards.
  auto settle = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < settle) g_main_context_iteration(nullptr, FALSE);
  g_main_loop_unref(state.loop);

  using Ms = std::chrono::duration<double, std::milli>;
  return {Ms(compact_time).count(), Ms(state.longest).count(), state.answers};
}

void report(const char* mode, const Run& run) {
  std::printf("%-34s compaction %7.0f ms   longest main-loop gap %7.1f ms   answers %4d\n", mode,
              run.compact_ms, run.longest_gap_ms, run.answers);
}

}  // namespace

int main() {
  testing::TestCore core;
  std::string secret = base64_encode(std::vector<std::uint8_t>(16, 7));
  // A new practice has its database open.
  Outcome created = core.call("vault_create", Json{{"password", "správne heslo 1"}, {"secret", secret}});
  if (!ok(created)) {
    std::fprintf(stderr, "the practice could not be set up: %s\n",
                 std::holds_alternative<Error>(created) ? std::get<Error>(created).message.c_str() : "");
    return 1;
  }
  const Dispatcher& dispatcher = core.dispatcher();
  CallLane lane(dispatcher);

  std::printf("Main loop during db_compact of a %d MiB database (goal: gap under 50 ms)\n",
              kBlobs * 4 / 1024);
  fill(core);
  Run through_lane = measure([&lane](Call c, Completion done) { lane.dispatch(std::move(c), std::move(done)); });
  report("through the lane (the program)", through_lane);
  fill(core);
  Run on_main = measure(
      [&dispatcher](Call c, Completion done) { dispatcher.dispatch(std::move(c), std::move(done)); });
  report("on the main thread (before)", on_main);
  std::printf("goal %s\n", through_lane.longest_gap_ms <= 50 ? "met" : "missed");
  return 0;
}
