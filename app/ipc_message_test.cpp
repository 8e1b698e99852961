/*
 * Checks read_ipc_message and message_answer. A valid message becomes a Call whose text is zeroed
 * in place, while each foreign or malformed message is refused with kRefused or kBadBody and its
 * text emptied. Each kind of Outcome gets the text the page expects, with lists of records sent as
 * a table only when every row has the same member names in the same order.
 */
#include "ipc_message.h"

#include <gtest/gtest.h>

#include "ipc_request.h"

namespace talvoris::app {
namespace {

constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr std::string_view kPage = "app://localhost/index.html";

// The key always comes first; rest supplies command and args, so a test can drop either.
std::string message(std::string_view key, std::string_view rest = R"("command":"open_web","args":{"url":"https://a"})") {
  return "{\"key\":\"" + std::string(key) + "\"," + std::string(rest) + "}";
}

TEST(IpcMessage, AValidMessageBecomesACallAndItsTextIsWiped) {
  std::string text = message(kKey);
  const std::size_t length = text.size();
  // The buffer's address is kept so the test can read the old bytes afterwards and see that they
  // were zeroed, not just that the string's size changed.
  const char* storage = text.data();
  auto read = read_ipc_message(text, kPage, kKey);
  ASSERT_TRUE(std::holds_alternative<Call>(read));
  const Call& call = std::get<Call>(read);
  EXPECT_EQ(call.name, "open_web");
  EXPECT_EQ(to_line(call.args), R"({"url":"https://a"})");
  EXPECT_FALSE(call.body.has_value());
  EXPECT_TRUE(call.headers.empty());
  EXPECT_EQ(std::string(storage, length), std::string(length, '\0')) << "the text is wiped";
}

TEST(IpcMessage, ForeignCallersAreRefusedBeforeDispatch) {
  struct Case {
    const char* what;
    std::string page;
    std::string text;
    std::string_view refusal;
  };
  // A look-alike host starting with localhost is still another origin. A key one character short
  // fails on its length alone. Text that is not JSON, from the right page, gets kBadBody because
  // parsing comes before the key check, while a missing key gets kRefused even though a command is
  // missing too.
  const Case cases[] = {
      {"another origin's page", "https://example.org/", message(kKey), kRefused},
      {"a look-alike origin", "app://localhost.example.org/", message(kKey), kRefused},
      {"no page", "", message(kKey), kRefused},
      {"no key", std::string(kPage), R"({"command":"open_web","args":{}})", kRefused},
      {"a wrong key", std::string(kPage), message(std::string(64, 'a')), kRefused},
      {"a key one character short", std::string(kPage), message(kKey.substr(1)), kRefused},
      {"an empty key", std::string(kPage), message(""), kRefused},
      {"a key that is not text", std::string(kPage), R"({"key":1,"command":"x","args":{}})", kRefused},
      {"text that is not JSON", std::string(kPage), "{\"key\":", kBadBody},
      {"an array", std::string(kPage), "[]", kBadBody},
      {"no command", std::string(kPage), message(kKey, R"("args":{})"), kBadBody},
      {"no arguments", std::string(kPage), message(kKey, R"("command":"x")"), kBadBody},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    auto read = read_ipc_message(text, c.page, kKey);
    ASSERT_TRUE(std::holds_alternative<MessageRefusal>(read)) << c.what;
    EXPECT_EQ(std::get<MessageRefusal>(read).text, c.refusal) << c.what;
    // Refused texts must be empty afterwards, whichever check refused them.
    EXPECT_TRUE(text.empty()) << c.what << ": the text is wiped";
  }
}

TEST(IpcMessage, AnswersSayWhatIpcAnswersSay) {
  EXPECT_EQ(message_answer(Outcome{Json::parse(R"({"id":"a","n":1})")}).text, R"({"id":"a","n":1})");
  // 0xff 0x00 0x41 splits into the 6-bit groups 63, 48, 1, 1, which Base64 writes as /wBB.
  MessageAnswer bytes = message_answer(Outcome{Json::binary({0xff, 0x00, 0x41})});
  EXPECT_TRUE(bytes.resolved);
  EXPECT_EQ(bytes.text, "b/wBB") << "raw bytes as b + Base64, which no JSON text begins with";
  // An Error is rejected with its code and message as the JSON envelope, non-ASCII text kept as it
  // is.
  MessageAnswer failed = message_answer(Outcome{Error{"locked", "Záznamy sú zamknuté."}});
  EXPECT_FALSE(failed.resolved);
  EXPECT_EQ(failed.text, R"({"code":"locked","message":"Záznamy sú zamknuté."})");
  MessageAnswer rejected = message_answer(Outcome{Rejection{"Neznámy príkaz: nope"}});
  EXPECT_FALSE(rejected.resolved);
  EXPECT_EQ(rejected.text, "Neznámy príkaz: nope");
}

TEST(IpcMessage, ListsOfRowsGoAsATableAndAnythingElseAsJson) {
  struct Case {
    const char* what;
    const char* result;
    const char* answer;
  };
  // __proto__ and constructor pass through as ordinary names. Two empty rows give no names and two
  // empty value lists. A difference in member order, count or kind, and any list whose first
  // element is no object, keeps the plain JSON.
  const Case cases[] = {
      {"rows", R"([{"id":"a","n":1,"x":null},{"id":"č","n":2.5,"x":{"k":[1]}}])",
       R"(r[["id","n","x"],["a",1,null],["č",2.5,{"k":[1]}]])"},
      {"one row", R"([{"__proto__":1,"constructor":"c"}])", R"(r[["__proto__","constructor"],[1,"c"]])"},
      {"rows without members", R"([{},{}])", R"(r[[],[],[]])"},
      {"members in another order", R"([{"a":1,"b":2},{"b":2,"a":1}])", R"([{"a":1,"b":2},{"b":2,"a":1}])"},
      {"a member fewer", R"([{"a":1,"b":2},{"a":1}])", R"([{"a":1,"b":2},{"a":1}])"},
      {"a member more", R"([{"a":1},{"a":1,"b":2}])", R"([{"a":1},{"a":1,"b":2}])"},
      {"a row that is no object", R"([{"a":1},[1]])", R"([{"a":1},[1]])"},
      {"an empty list", "[]", "[]"},
      {"a list of texts", R"(["a","b"])", R"(["a","b"])"},
      {"true", "true", "true"},
  };
  for (const Case& c : cases) {
    // Every result here is a Json value, so each answer must be resolved whatever form its text
    // takes.
    MessageAnswer answer = message_answer(Outcome{Json::parse(c.result)});
    EXPECT_TRUE(answer.resolved) << c.what;
    EXPECT_EQ(answer.text, c.answer) << c.what;
  }
}

}  // namespace
}  // namespace talvoris::app
