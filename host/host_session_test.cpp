/*
 * Drives a HostSession end to end: each test feeds one request line, waits for the worker pool to
 * drain, and compares the text the LineWriter put into a string stream. The fixture registers the
 * instance commands plus two of its own, a direct one that always fails with a path error and a
 * worker one that reports its body size and sample-rate header, so replies from both execution
 * paths and every error shape can be checked.
 */
#include "host_session.h"

#include <gtest/gtest.h>

#include <sstream>

#include "commands/error_codes.h"
#include "instance/instance_lock.h"

namespace talvoris::host {
namespace {

class HostSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_instance_commands(table, instance);
    table.add({"needs_url", Execution::direct, {{"url", ArgType::text}},
               [](const Request&) -> Result<Json> { return Error{code::path, "Zlá adresa."}; }});
    table.add({"body_size", Execution::worker, {},
               [](const Request& r) -> Result<Json> {
                 // For body "AAECAw==" (four bytes) and header "X-Sample-Rate: 16000" this gives
                 // "4/16000"; the lowercase lookup finds the header only because the session
                 // lowercases header names.
                 return Json(std::to_string(r.body ? r.body->size() : 0) + "/" +
                             (r.headers->count("x-sample-rate") ? r.headers->at("x-sample-rate")
                                                                : ""));
               }});
  }

  // The stream is cleared first so the answer holds only this call's lines; wait_idle is needed
  // because worker commands such as body_size reply from a pool thread after handle_line returns.
  std::string answer(std::string_view line) {
    out.str("");
    session.handle_line(line);
    pool.wait_idle();
    return out.str();
  }

  // Members are constructed in declaration order, so the dispatcher comes after its table and pool
  // and the session after the dispatcher and writer; reordering them would hand out references to
  // members not yet built.
  InstanceRecord instance;
  CommandTable table;
  WorkerPool pool{2};
  Dispatcher dispatcher{table, pool};
  std::ostringstream out;
  LineWriter writer{out};
  HostSession session{dispatcher, writer};
};

TEST_F(HostSessionTest, AnswersEachKindOfLine) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"id":2,"cmd":"instance_primary","args":{}})", R"({"id":2,"ok":true})"},
      {R"({"id":"a","cmd":"instance_primary"})", R"({"id":"a","ok":true})"},
      {R"({"id":1,"cmd":"nope","args":{}})", R"({"id":1,"error":"Neznámy príkaz: nope"})"},
      {R"({"id":3,"cmd":"needs_url","args":{}})",
       R"({"id":3,"error":"Príkazu needs_url chýba argument url."})"},
      {R"({"id":4,"cmd":"needs_url","args":{"url":"x"}})",
       R"({"id":4,"error":{"code":"path","message":"Zlá adresa."}})"},
      {R"({"id":{"n":[1]},"cmd":"instance_primary","args":{}})",
       R"({"id":{"n":[1]},"ok":true})"},
      {R"({"id":5,"cmd":"body_size","body_b64":"AAECAw==","headers":{"X-Sample-Rate":"16000"}})",
       R"({"id":5,"ok":"4/16000"})"},
      {R"({"id":6,"cmd":"body_size","body_b64":"AAECAw"})",
       R"({"id":6,"error":"Pole body_b64 nie je platný Base64."})"},
      {R"({"id":7,"cmd":"body_size","headers":{"x-sample-rate":16000}})",
       R"({"id":7,"error":"Pole headers musí byť objekt s textovými hodnotami."})"},
      {R"({"id":8,"args":{}})", R"({"id":8,"error":"Riadku chýba názov príkazu (cmd)."})"},
      {R"({"id":9,"cmd":42})", R"({"id":9,"error":"Riadku chýba názov príkazu (cmd)."})"},
      {R"({"id":10,"cmd":"instance_primary","args":[]})",
       R"({"id":10,"error":"Argumenty príkazu instance_primary musia byť objekt JSON."})"},
      {R"({"id":11,"cmd":"instance_pri)", R"({"id":null,"error":"Riadok nie je platný objekt JSON."})"},
      {"[1,2]", R"({"id":null,"error":"Riadok nie je platný objekt JSON."})"},
      {"\"\xff\"", R"({"id":null,"error":"Riadok nie je platný objekt JSON."})"},
  };
  for (auto [line, expected] : cases) {
    EXPECT_EQ(answer(line), std::string(expected) + "\n") << line;
  }
}

TEST_F(HostSessionTest, KeepsServingAfterBadLinesAndSkipsBlankOnes) {
  EXPECT_EQ(answer("   "), "");
  answer("{not json");
  // A hundred thousand open brackets must be refused without ending the session.
  answer(std::string(100'000, '['));
  EXPECT_EQ(answer(R"({"id":12,"cmd":"instance_primary","args":{}})"),
            "{\"id\":12,\"ok\":true}\n");
}

TEST_F(HostSessionTest, EventsAreLinesOfTheirOwn) {
  Json payload = Json::object();
  payload["done"] = 1;
  payload["total"] = 3;
  writer.emit("files-progress", payload);
  EXPECT_EQ(out.str(), "{\"event\":\"files-progress\",\"payload\":{\"done\":1,\"total\":3}}\n");
}

}  // namespace
}  // namespace talvoris::host
