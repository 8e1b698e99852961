/*
 * Tests read_ipc_request and ipc_response. valid_request builds a request that passes every check,
 * and each test changes one thing in it. The tests cover five points. A valid call drops the key
 * header and zeroes its JSON text. Octet-stream bodies are moved. Each foreign caller gets 403 or
 * 405 before anything is dispatched. An empty key or a preflight is answered by the bridge itself.
 * Each kind of outcome maps to its status, content type and body.
 */
#include "ipc_request.h"

#include <gtest/gtest.h>

namespace talvoris::app {
namespace {

// The key has 64 characters, as long as one from new_launch_key (32 bytes, two hex digits each).
// It ends in 'f', so the "wrong key" case's change to '0' really alters it.
constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

IpcRequest valid_request() {
  IpcRequest request;
  request.method = "POST";
  request.uri = "ipc://localhost/instance_primary";
  request.page_uri = "app://localhost/index.html";
  request.headers = {{"origin", "app://localhost"},
                     {"content-type", "application/json"},
                     {"x-talvoris-key", std::string(kKey)}};
  request.body = {'{', '}'};
  return request;
}

TEST(IpcRequest, AValidCallBecomesACallWithoutTheKey) {
  IpcRequest request = valid_request();
  // The query "?x=1" must not become part of the command name, which stays "open_web".
  request.uri = "ipc://localhost/open_web?x=1";
  std::string body = R"({"url":"https://a"})";
  request.body.assign(body.begin(), body.end());
  auto read = read_ipc_request(request, kKey);
  ASSERT_TRUE(std::holds_alternative<Call>(read));
  const Call& call = std::get<Call>(read);
  EXPECT_EQ(call.name, "open_web");
  // Turning the parsed arguments back into a line gives the body text again, so the JSON became
  // the call's arguments.
  EXPECT_EQ(to_line(call.args), body);
  EXPECT_FALSE(call.body.has_value());
  // The key is checked and then stripped, so no command ever sees it.
  EXPECT_FALSE(call.headers.contains("x-talvoris-key"));
  // The body keeps its length, but every byte is zero after parsing.
  EXPECT_EQ(request.body, std::vector<std::uint8_t>(body.size(), 0)) << "the JSON text is wiped";
}

TEST(IpcRequest, OctetStreamBodiesPassRawWithTheirHeaders) {
  IpcRequest request = valid_request();
  request.uri = "ipc://localhost/dictation_transcribe";
  request.headers["content-type"] = "application/octet-stream";
  // A header other than the key has to reach the call, as the last check below shows.
  request.headers["x-sample-rate"] = "48000";
  request.body = {0, 1, 2, 3};
  auto call = std::get<Call>(read_ipc_request(request, kKey));
  EXPECT_EQ(call.body, (std::vector<std::uint8_t>{0, 1, 2, 3}));
  // The request's body is empty afterwards, so the bytes were moved into the call and not copied.
  EXPECT_TRUE(request.body.empty()) << "the audio is moved, not copied";
  EXPECT_EQ(call.headers.at("x-sample-rate"), "48000");
  EXPECT_TRUE(call.args.empty());
}

TEST(IpcRequest, ForeignCallersAreRefusedBeforeDispatch) {
  struct Case {
    const char* what;
    void (*change)(IpcRequest&);
    int status;
  };
  // Failures about who is calling get 403. A method other than POST, or a host other than
  // localhost, gets 405.
  const Case cases[] = {
      {"no key", [](IpcRequest& r) { r.headers.erase("x-talvoris-key"); }, 403},
      {"wrong key", [](IpcRequest& r) { r.headers["x-talvoris-key"].back() = '0'; }, 403},
      {"short key", [](IpcRequest& r) { r.headers["x-talvoris-key"].pop_back(); }, 403},
      {"other origin", [](IpcRequest& r) { r.headers["origin"] = "https://evil.example"; }, 403},
      {"null origin", [](IpcRequest& r) { r.headers["origin"] = "null"; }, 403},
      {"page not of app://", [](IpcRequest& r) { r.page_uri = "tlfile://localhost/x.pdf"; }, 403},
      {"page on a look-alike host",
       [](IpcRequest& r) { r.page_uri = "app://localhost.evil/index.html"; }, 403},
      {"no page", [](IpcRequest& r) { r.page_uri.clear(); }, 403},
      {"GET", [](IpcRequest& r) { r.method = "GET"; }, 405},
      {"other host", [](IpcRequest& r) { r.uri = "ipc://elsewhere/instance_primary"; }, 405},
  };
  for (const auto& c : cases) {
    IpcRequest request = valid_request();
    // Each case starts from a fresh valid request, so exactly one check fails in each.
    c.change(request);
    auto read = read_ipc_request(request, kKey);
    ASSERT_TRUE(std::holds_alternative<Answered>(read)) << c.what;
    EXPECT_EQ(std::get<Answered>(read).response.status, c.status) << c.what;
  }
}

TEST(IpcRequest, AnEmptyLaunchKeyNeverMatches) {
  IpcRequest request = valid_request();
  request.headers["x-talvoris-key"] = "";
  // The header and the launch key are both empty and so equal, yet the call is still refused.
  EXPECT_TRUE(std::holds_alternative<Answered>(read_ipc_request(request, "")));
}

TEST(IpcRequest, PreflightIsAnsweredWithoutTheKey) {
  IpcRequest request = valid_request();
  request.method = "OPTIONS";
  // The key is removed to show that a preflight needs none. It is answered with 204 and never
  // dispatched.
  request.headers.erase("x-talvoris-key");
  auto read = read_ipc_request(request, kKey);
  ASSERT_TRUE(std::holds_alternative<Answered>(read));
  EXPECT_EQ(std::get<Answered>(read).response.status, 204);
}

TEST(IpcRequest, MalformedJsonBodyIsRefused) {
  IpcRequest request = valid_request();
  // "{x" is not valid JSON, so the bridge answers 400 itself instead of making a Call.
  request.body = {'{', 'x'};
  auto read = read_ipc_request(request, kKey);
  ASSERT_TRUE(std::holds_alternative<Answered>(read));
  EXPECT_EQ(std::get<Answered>(read).response.status, 400);
}

TEST(IpcResponse, OutcomesMapToStatusTypeAndBody) {
  auto ok = ipc_response(Outcome(Json(true)));
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.content_type, "application/json");
  EXPECT_EQ(ok.body, "true");

  // The bytes 0x00, 0xff and '{' come back raw as octet-stream. The expected string is built with
  // length 3 so that the NUL is not cut off.
  auto raw = ipc_response(Outcome(Json::binary({0x00, 0xff, '{'})));
  EXPECT_EQ(raw.status, 200);
  EXPECT_EQ(raw.content_type, "application/octet-stream");
  EXPECT_EQ(raw.body, std::string("\x00\xff{", 3));

  // An Error is turned into its JSON envelope, with the code and message fields in that order,
  // under status 400.
  auto failed = ipc_response(Outcome(Error{"locked", "Záznamy sú zamknuté."}));
  EXPECT_EQ(failed.status, 400);
  EXPECT_EQ(failed.content_type, "application/json");
  EXPECT_EQ(failed.body, R"({"code":"locked","message":"Záznamy sú zamknuté."})");

  // A Rejection comes back as plain UTF-8 text, also with status 400.
  auto rejected = ipc_response(Outcome(Rejection{"Neznámy príkaz: x"}));
  EXPECT_EQ(rejected.status, 400);
  EXPECT_EQ(rejected.content_type, "text/plain; charset=utf-8");
  EXPECT_EQ(rejected.body, "Neznámy príkaz: x");
}

}  // namespace
}  // namespace talvoris::app
