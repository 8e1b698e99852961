/*
 * Drives a Dispatcher over a table of test commands, each built to show one behaviour, and checks
 * the Outcome each call yields. The areas covered are argument checking and its rejection texts,
 * failure envelopes, the platform wording of messages, containment of thrown exceptions with a
 * type-only log line, worker execution, body wiping, and passing of the body and headers. Separate
 * tests cover CallLane ordering and close, CommandTable duplicates, and a seeded random run in
 * which every call must get exactly one well-formed answer.
 */
#include "commands/dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <numeric>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

#include "commands/call_lane.h"
#include "commands/error_codes.h"
#include "instance/instance_lock.h"

namespace talvoris {
namespace {

// The promise makes direct commands, which answer before dispatch returns, and worker commands,
// which answer later on a pool thread, read the same way.
Outcome dispatch_and_wait(const Dispatcher& dispatcher, Call call) {
  std::promise<Outcome> answer;
  auto future = answer.get_future();
  dispatcher.dispatch(std::move(call), [&answer](Outcome outcome) {
    answer.set_value(std::move(outcome));
  });
  return future.get();
}

Call call(std::string name, Json args = Json::object()) {
  Call c;
  c.name = std::move(name);
  c.args = std::move(args);
  return c;
}

// A table with one command per argument type, echoing what it received.
class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Brings in the instance commands, so the random test can also reach instance_primary.
    register_instance_commands(table, instance);
    // One argument of each ArgType; exts and mode are nullable, and secret is only type-checked,
    // never read.
    table.add({"echo_all", Execution::direct,
               {{"name", ArgType::text},
                {"secret", ArgType::bytes},
                {"gen", ArgType::integer},
                {"clearAfter", ArgType::number},
                {"on", ArgType::boolean},
                {"params", ArgType::array},
                {"exts", ArgType::text_array, Presence::nullable},
                {"mode", ArgType::text, Presence::nullable}},
               [](const Request& request) -> Result<Json> {
                 const Args& a = request.args;
                 Json out = Json::object();
                 out["name"] = a.text("name");
                 out["gen"] = a.integer("gen");
                 out["clearAfter"] = a.number("clearAfter");
                 out["on"] = a.boolean("on");
                 // Only the array's length is echoed, so any element types pass.
                 out["params"] = a.array("params").size();
                 out["exts"] = a.texts("exts");
                 // An absent or null mode reads as nullopt and is echoed as null.
                 out["mode"] = a.optional_text("mode") ? Json(*a.optional_text("mode")) : Json();
                 return out;
               }});
    table.add({"fail", Execution::direct, {},
               [](const Request&) -> Result<Json> { return Error{code::locked, "Záznamy sú zamknuté."}; }});
    // The text names the Windows vault on purpose; the dispatcher rewrites it through
    // with_platform_facilities.
    table.add({"fail_windows", Execution::direct, {},
               [](const Request&) -> Result<Json> {
                 return Error{code::key_missing,
                              "Kľúč databázy v trezore Windows chýba – odomknite heslom."};
               }});
    table.add({"throw", Execution::direct, {},
               [](const Request&) -> Result<Json> { throw std::runtime_error("secret detail"); }});
    // A worker command throwing a non-standard type, so catch-all handling and type naming are
    // exercised off the calling thread too.
    table.add({"throw_other", Execution::worker, {},
               [](const Request&) -> Result<Json> { throw NotAnException{"secret detail"}; }});
    table.add({"on_worker", Execution::worker, {},
               [](const Request&) -> Result<Json> {
                 // Returns a hash of the running thread's id for the caller to compare with its
                 // own.
                 return Json(std::hash<std::thread::id>{}(std::this_thread::get_id()));
               }});
    table.add({"raw", Execution::direct, {},
               [](const Request& request) -> Result<Json> {
                 Json out = Json::object();
                 // body is null when the call carried none, so this reports 0 then.
                 out["bytes"] = request.body ? request.body->size() : 0;
                 // headers always points at the call's map, so only the member needs checking.
                 out["rate"] = request.headers->count("x-sample-rate")
                                   ? Json(request.headers->at("x-sample-rate"))
                                   : Json();
                 return out;
               }});
  }

  // "secret" is Base64 text only as far as its type; the dispatcher does not decode it.
  Json valid_args() {
    return Json::parse(
        R"({"name":"n","secret":"AAEC","gen":3,"clearAfter":1.5,"on":true,"params":[1,"x"]})");
  }

  struct NotAnException {
    std::string detail;
  };

  InstanceRecord instance;
  CommandTable table;
  WorkerPool pool{2};
  // The fault log may be called from a pool thread, so the collected lines are guarded.
  std::mutex faults_mutex;
  std::vector<std::string> faults;
  // Declared after table and pool, so both exist when the dispatcher binds its references to them.
  Dispatcher dispatcher{table, pool, [this](std::string_view line) {
                          std::lock_guard lock(faults_mutex);
                          faults.emplace_back(line);
                        }};
};

TEST_F(DispatcherTest, TypedArgumentsReachTheHandler) {
  Json args = valid_args();
  args["exts"] = {"pdf", "jpg"};
  // check_args keeps only the spec'd names, so this member never reaches the handler.
  args["unknownMember"] = "ignored";
  Outcome outcome = dispatch_and_wait(dispatcher, call("echo_all", args));
  ASSERT_TRUE(std::holds_alternative<Json>(outcome));
  EXPECT_EQ(to_line(std::get<Json>(outcome)),
            R"({"name":"n","gen":3,"clearAfter":1.5,"on":true,"params":2,"exts":["pdf","jpg"],"mode":null})");
}

TEST_F(DispatcherTest, NullableArgumentsMayBeAbsentOrNull) {
  Json args = valid_args();
  args["mode"] = nullptr;
  EXPECT_TRUE(std::holds_alternative<Json>(dispatch_and_wait(dispatcher, call("echo_all", args))));
}

TEST_F(DispatcherTest, IntegerAcceptsWholeNumbersAsNumberDoes) {
  Json args = valid_args();
  // A whole number satisfies the number type, because the number check accepts any JSON number.
  args["clearAfter"] = 30;
  EXPECT_TRUE(std::holds_alternative<Json>(dispatch_and_wait(dispatcher, call("echo_all", args))));
}

struct BadArgsCase {
  const char* what;
  std::string member;
  // Json(value_t::discarded) serves as the marker, since it cannot arrive as a real argument.
  Json value;  // a discarded value means: remove the member
  std::string text;
};

// The dispatcher rejects each case before the handler runs, and a Rejection carries text only. The
// uint64 maximum is an integer JSON value but exceeds int64, so it fails the check while still
// being named "celé číslo".
TEST_F(DispatcherTest, MissingOrMistypedArgumentsAreRejectedWithoutCode) {
  const BadArgsCase cases[] = {
      {"missing text", "name", Json(Json::value_t::discarded),
       "Príkazu echo_all chýba argument name."},
      {"null for required", "name", nullptr, "Príkazu echo_all chýba argument name."},
      {"number for text", "name", 5,
       "Argument name príkazu echo_all má nesprávny typ: čaká sa text, prišlo celé číslo."},
      {"number for bytes", "secret", 1.5,
       "Argument secret príkazu echo_all má nesprávny typ: čaká sa text v Base64, prišlo číslo."},
      {"fraction for integer", "gen", 1.5,
       "Argument gen príkazu echo_all má nesprávny typ: čaká sa celé číslo, prišlo číslo."},
      {"integer beyond 64 bits", "gen", std::numeric_limits<std::uint64_t>::max(),
       "Argument gen príkazu echo_all má nesprávny typ: čaká sa celé číslo, prišlo celé číslo."},
      {"text for number", "clearAfter", "30",
       "Argument clearAfter príkazu echo_all má nesprávny typ: čaká sa číslo, prišlo text."},
      {"number for boolean", "on", 1,
       "Argument on príkazu echo_all má nesprávny typ: čaká sa áno/nie, prišlo celé číslo."},
      {"object for array", "params", Json::object(),
       "Argument params príkazu echo_all má nesprávny typ: čaká sa pole, prišlo objekt."},
      {"mixed text array", "exts", Json::array({"pdf", 1}),
       "Argument exts príkazu echo_all má nesprávny typ: čaká sa pole textov, prišlo pole."},
  };
  for (const auto& c : cases) {
    Json args = valid_args();
    if (c.value.is_discarded()) {
      args.erase(c.member);
    } else {
      args[c.member] = c.value;
    }
    Outcome outcome = dispatch_and_wait(dispatcher, call("echo_all", args));
    ASSERT_TRUE(std::holds_alternative<Rejection>(outcome)) << c.what;
    EXPECT_EQ(std::get<Rejection>(outcome).text, c.text) << c.what;
  }
}

TEST_F(DispatcherTest, UnknownNamesAndNonObjectArgumentsAreRejected) {
  // Embedded NUL: the length-6 constructor keeps "\0x", which a plain literal would drop.
  EXPECT_EQ(dispatch_and_wait(dispatcher, call("nope")), Outcome(Rejection{"Neznámy príkaz: nope"}));
  // Names match byte for byte: no case folding, no trimming.
  for (std::string near_miss : {std::string("Fail"), std::string("fail "), std::string(" fail"),
                                std::string("fai"), std::string("fail\0x", 6)}) {
    EXPECT_TRUE(std::holds_alternative<Rejection>(dispatch_and_wait(dispatcher, call(near_miss))))
        << near_miss;
  }
  // Arguments that are not an object are refused before any spec is looked at.
  EXPECT_EQ(dispatch_and_wait(dispatcher, call("fail", Json::array())),
            Outcome(Rejection{"Argumenty príkazu fail musia byť objekt JSON."}));
}

TEST_F(DispatcherTest, LongUnknownNamesAreClippedInTheRejection) {
  // The name is clipped to 80 bytes plus a 3-byte ellipsis; with the 18-byte "Neznámy príkaz: "
  // prefix that makes 101 bytes, under the 120 checked.
  auto outcome = dispatch_and_wait(dispatcher, call(std::string(10'000, 'x')));
  EXPECT_LT(std::get<Rejection>(outcome).text.size(), 120u);
}

TEST_F(DispatcherTest, FailuresBecomeEnvelopesWithCodeThenMessage) {
  Outcome outcome = dispatch_and_wait(dispatcher, call("fail"));
  ASSERT_TRUE(std::holds_alternative<Error>(outcome));
  // The code is serialized as its text form, "locked", and comes before the message.
  EXPECT_EQ(to_line(envelope(std::get<Error>(outcome))),
            R"({"code":"locked","message":"Záznamy sú zamknuté."})");
}

TEST_F(DispatcherTest, MessagesNameThisPlatformsFacilities) {
  // The expected message is the handler's text after with_platform_facilities has replaced its
  // Windows wording.
  EXPECT_EQ(dispatch_and_wait(dispatcher, call("fail_windows")),
            Outcome(Error{"key-missing",
                          "Kľúč databázy v systémovom trezore kľúčov chýba – odomknite heslom."}));
}

// Anything a handler throws, a standard exception or not, on either thread,
// ends as "other" without its text, and the log names only its type.
TEST_F(DispatcherTest, AnEscapingExceptionBecomesOtherAndLogsOnlyItsType) {
  struct Case {
    const char* command;
    std::string log_line;
  };
  // "throw" runs direct and "throw_other" on a worker, so both paths through run are covered; the
  // log line carries the demangled type, never "secret detail".
  const Case cases[] = {
      {"throw", "command throw threw std::runtime_error"},
      {"throw_other",
       "command throw_other threw talvoris::(anonymous namespace)::DispatcherTest::NotAnException"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Cleared per case so each expectation sees only that call's log line.
    faults.clear();
    EXPECT_EQ(dispatch_and_wait(dispatcher, call(c.command)),
              Outcome(Error{"other", "Vnútorná chyba."}));
    EXPECT_EQ(faults, std::vector<std::string>{c.log_line});
  }
}

TEST_F(DispatcherTest, WorkerCommandsRunOffTheCallingThread) {
  Outcome outcome = dispatch_and_wait(dispatcher, call("on_worker"));
  ASSERT_TRUE(std::holds_alternative<Json>(outcome));
  // Comparing hashes works because the handler returned the hash of its own thread id.
  EXPECT_NE(std::get<Json>(outcome).get<std::size_t>(),
            std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

// Dictated audio and secrets do not outlive the call: by the time the answer
// is delivered, the raw body the handler saw has been overwritten.
TEST_F(DispatcherTest, TheRawBodyIsWipedBeforeTheAnswerIsDelivered) {
  // Points into the Call's body while dispatch still holds the Call, so reading it inside the
  // completion is valid.
  const std::vector<std::uint8_t>* seen = nullptr;
  table.add({"keep_body", Execution::direct, {}, [&seen](const Request& request) -> Result<Json> {
               seen = request.body;
               return Json();
             }});
  Call c = call("keep_body");
  c.body = std::vector<std::uint8_t>(4096, 0x5a);
  bool wiped = false;
  // For a direct command, run returns first, and its wiper zeroes the whole capacity before done
  // is called; the completion therefore sees the wiped bytes.
  dispatcher.dispatch(std::move(c), [&](Outcome) {
    wiped = seen != nullptr &&
            std::all_of(seen->data(), seen->data() + seen->capacity(), [](auto b) { return b == 0; });
  });
  // Set synchronously, because a direct command completes before dispatch returns.
  EXPECT_TRUE(wiped);
}

TEST_F(DispatcherTest, RawBodyAndHeadersReachTheHandler) {
  Call c = call("raw");
  c.body = std::vector<std::uint8_t>(6, 0);
  c.headers["x-sample-rate"] = "16000";
  // dispatch_and_wait takes the Call by value, so c is copied with its 6-byte body and header.
  EXPECT_EQ(to_line(std::get<Json>(dispatch_and_wait(dispatcher, c))),
            R"({"bytes":6,"rate":"16000"})");
}

// The window thread hands every call to a lane: direct commands run there,
// off the caller's thread, still one after another in the order they came.
TEST(CallLane, RunsDirectCommandsOffTheCallersThreadInTheirOrder) {
  CommandTable table;
  // Written only on the lane thread and read only after all_done, so it needs no lock.
  std::vector<std::int64_t> seen;  // written by the lane only
  std::thread::id lane_thread;
  table.add({"note", Execution::direct, {{"n", ArgType::integer}},
             [&](const Request& request) -> Result<Json> {
               seen.push_back(request.args.integer("n"));
               lane_thread = std::this_thread::get_id();
               return Json();
             }});
  WorkerPool pool{2};
  Dispatcher dispatcher{table, pool};
  CallLane lane{dispatcher};
  std::promise<void> all_done;
  constexpr int kCalls = 200;
  std::atomic<int> answered = 0;
  for (int n = 0; n < kCalls; ++n) {
    // The counter is atomic because the test thread never reads it and each completion increments
    // it; the last of 200 releases the wait.
    lane.dispatch(call("note", Json{{"n", n}}), [&](Outcome) {
      if (++answered == kCalls) all_done.set_value();
    });
  }
  all_done.get_future().get();
  std::vector<std::int64_t> expected(kCalls);
  std::iota(expected.begin(), expected.end(), 0);
  // Equal to 0..199 in order only if the lane runs direct calls one after another in arrival
  // order.
  EXPECT_EQ(seen, expected);
  EXPECT_NE(lane_thread, std::this_thread::get_id());

  lane.close();
  bool ran_after_close = false;
  // A call after close is dropped: it never runs and its completion is never called.
  lane.dispatch(call("note", Json{{"n", -1}}), [&](Outcome) { ran_after_close = true; });
  // With nothing pending the lane reports idle within the bound.
  EXPECT_TRUE(lane.wait_idle_for(std::chrono::seconds(5)));
  EXPECT_FALSE(ran_after_close);
}

TEST(CommandTable, RefusesADuplicateName) {
  CommandTable table;
  auto ok = [](const Request&) -> Result<Json> { return Json(); };
  table.add({"x", Execution::direct, {}, ok});
  // A second registration under the same name throws instead of shadowing the first.
  EXPECT_THROW(table.add({"x", Execution::direct, {}, ok}), std::logic_error);
}

// Random JSON of every type, nested a few levels.
Json random_json(std::mt19937& rng, int depth) {
  // At depth 0 only kinds 0 to 6, all scalars, can be drawn, so recursion always ends.
  std::uniform_int_distribution<int> kind(0, depth > 0 ? 8 : 6);
  switch (kind(rng)) {
    case 0: return nullptr;
    case 1: return rng() % 2 == 0;
    case 2: return static_cast<std::int64_t>(rng()) - (1ll << 31);
    case 3: return std::uniform_real_distribution<double>(-1e9, 1e9)(rng);
    // Unsigned values at or near the maximum exercise the over-int64 branch of the integer check.
    case 4: return std::numeric_limits<std::uint64_t>::max() - rng() % 3;
    case 5: {
      std::string text(rng() % 12, ' ');
      for (char& c : text) c = static_cast<char>(32 + rng() % 95);
      return text;
    }
    // A text that passes the bytes type check, so echo_all can succeed.
    case 6: return "AAEC";
    case 7: {
      Json array = Json::array();
      for (unsigned i = rng() % 4; i > 0; --i) array.push_back(random_json(rng, depth - 1));
      return array;
    }
    default: {
      // The keys match echo_all's argument names, plus "zzz" as an unknown member that must be
      // ignored.
      static const char* keys[] = {"name", "secret", "gen", "clearAfter", "on",
                                   "params", "exts", "mode", "zzz"};
      Json object = Json::object();
      for (unsigned i = rng() % 9; i > 0; --i) {
        object[keys[rng() % 9]] = random_json(rng, depth - 1);
      }
      return object;
    }
  }
}

TEST_F(DispatcherTest, TenThousandRandomCallsEachGetOneWellFormedAnswer) {
  // A fixed seed makes any failing sequence repeat exactly.
  std::mt19937 rng(20261213);
  // Includes unknown, empty, newline-suffixed and invalid UTF-8 names, all of which must end as
  // rejections.
  std::vector<std::string> names{"echo_all", "instance_primary", "fail", "throw", "on_worker", "raw", "nope", "",
                                 "echo_all\n", "\xff\xfe"};
  int counts[3] = {0, 0, 0};
  for (int i = 0; i < 10'000; ++i) {
    Call c = call(names[rng() % names.size()], random_json(rng, 5));
    // random_json may return a non-object here, which exercises the "must be an object" rejection.
    if (rng() % 5 == 0) c.args = random_json(rng, 2);  // often an object, sometimes not
    if (rng() % 7 == 0) c.body = std::vector<std::uint8_t>(rng() % 64, 1);
    Outcome outcome = dispatch_and_wait(dispatcher, std::move(c));
    // The variant index counts answers by kind: 0 is a result, 1 an Error, 2 a Rejection.
    ++counts[outcome.index()];
    if (auto* error = std::get_if<Error>(&outcome)) {
      // Every Error, including one from a thrown exception, must carry a code from the known set.
      EXPECT_TRUE(code::is_known(error->code)) << error->code;
      EXPECT_FALSE(error->message.empty());
    } else if (auto* rejection = std::get_if<Rejection>(&outcome)) {
      EXPECT_FALSE(rejection->text.empty());
    } else {
      EXPECT_FALSE(to_line(std::get<Json>(outcome)).empty());
    }
  }
  // The generator must reach every kind of answer, or the property proves little.
  EXPECT_GT(counts[0], 100);
  EXPECT_GT(counts[1], 100);
  EXPECT_GT(counts[2], 100);
}

}  // namespace
}  // namespace talvoris
