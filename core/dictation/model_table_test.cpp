/*
 * Checks table parsing: the compiled product table, the merge of server and digests from the
 * configuration, digest case, the refusals that guard download addresses and file names, and kind
 * arguments.
 */
#include "dictation/model_table.h"

#include <gtest/gtest.h>

namespace talvoris::dictation {
namespace {

constexpr std::string_view kDigest =
    "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// Builds a two-entry table. The accurate entry has an empty digest, and the fast entry takes the
// given file name and digest. first_kind lets a test put the wrong kind first.
std::string table_json(std::string server, std::string fast_file, std::string digest,
                       std::string first_kind = "accurate") {
  return R"({"server":")" + server +
         R"(","models":[)"
         R"({"kind":")" +
         first_kind +
         R"(","file":"a.bin","name":"A","license":"L","path":"/a.bin",)"
         R"("sha256":"","bytes":10,"offered":false},)"
         R"({"kind":"fast","file":")" +
         fast_file +
         R"(","name":"F","license":"L","path":"/f.bin",)"
         R"("sha256":")" +
         digest + R"(","bytes":20,"offered":true}]})";
}

// Pins the compiled table's values, so changing models.json makes this test fail until the
// expectations follow.
TEST(ModelTable, ProductTable) {
  const ModelTable& table = ModelTable::product();
  EXPECT_TRUE(table.server.starts_with("https://"));
  EXPECT_FALSE(table.allow_plain_http);
  const ModelEntry& accurate = table.entry(ModelKind::accurate);
  const ModelEntry& fast = table.entry(ModelKind::fast);
  EXPECT_EQ(accurate.file_name, "ggml-whisper-large-v3-turbo-sk-q5_0.bin");
  EXPECT_EQ(accurate.bytes, 574041195u);
  EXPECT_FALSE(accurate.offered);
  EXPECT_EQ(fast.file_name, "ggml-whisper-small-sk-q8_0.bin");
  EXPECT_EQ(fast.display_name, "KInIT Whisper Small SK (q8_0)");
  EXPECT_EQ(fast.license, "Apache 2.0 · KInIT");
  EXPECT_EQ(table.url(fast), table.server + "/download/modely/ggml-whisper-small-sk-q8_0.bin");
  EXPECT_EQ(fast.bytes, 264464624u);
  EXPECT_TRUE(fast.offered);
}

TEST(ModelTable, TakesServerAndDigestsFromTheConfiguration) {
  constexpr std::string_view models = R"({"models":[
      {"kind":"accurate","file":"a.bin","name":"A","license":"L","path":"/a.bin","bytes":10,"offered":false},
      {"kind":"fast","file":"f.bin","name":"F","license":"L","path":"/f.bin","bytes":20,"offered":true}]})";
  // Only the fast kind gets a digest, so accurate stays without one. The extra window member is
  // ignored.
  auto table = parse_product_table(
      models, R"({"window":{},"dictation":{"server":"https://models.example","digests":{"fast":")" +
                  std::string(kDigest) + R"("}}})");
  ASSERT_TRUE(table) << table.error().message;
  EXPECT_EQ(table->server, "https://models.example");
  EXPECT_EQ(table->entry(ModelKind::fast).sha256, kDigest);
  EXPECT_FALSE(has_digest(table->entry(ModelKind::accurate)));

  // In turn the configurations have: no dictation member, no server, no digests, a plain-HTTP
  // server (which the product table never allows), and a digest too short to be well formed.
  for (std::string_view config :
       {R"({})", R"({"dictation":{"digests":{}}})", R"({"dictation":{"server":"https://m.example"}})",
        R"({"dictation":{"server":"http://m.example","digests":{}}})",
        R"({"dictation":{"server":"https://m.example","digests":{"fast":"abc"}}})"}) {
    EXPECT_FALSE(parse_product_table(models, config)) << config;
  }
}

TEST(ModelTable, ReadsDigestsInAnyCase) {
  // An upper-case digest is accepted and stored in lower case.
  std::string upper(kDigest);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto table = parse_model_table(table_json("https://models.example", "f.bin", upper), false);
  ASSERT_TRUE(table) << table.error().message;
  EXPECT_EQ(table->entry(ModelKind::fast).sha256, kDigest);
  EXPECT_TRUE(has_digest(table->entry(ModelKind::fast)));
  EXPECT_FALSE(has_digest(table->entry(ModelKind::accurate)));
}

TEST(ModelTable, RefusesWhatCouldMisleadTheDownload) {
  struct Case {
    const char* what;
    std::string json;
    bool allow_plain_http;
  };
  const Case cases[] = {
      {"plain http in the product", table_json("http://models.example", "f.bin", ""), false},
      {"a path on the server", table_json("https://models.example/x", "f.bin", ""), false},
      {"credentials in the address", table_json("https://user@models.example", "f.bin", ""), false},
      {"another scheme", table_json("ftp://models.example", "f.bin", ""), true},
      {"a file name with a folder", table_json("https://models.example", "../f.bin", ""), false},
      {"a hidden file name", table_json("https://models.example", ".f.bin", ""), false},
      {"not a .bin file", table_json("https://models.example", "f.txt", ""), false},
      {"a short digest", table_json("https://models.example", "f.bin", "abc"), false},
      {"models out of order", table_json("https://models.example", "f.bin", "", "fast"), false},
      {"not JSON", "{", false},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(parse_model_table(c.json, c.allow_plain_http)) << c.what;
  }
  // With plain HTTP allowed, a loopback address with a port is accepted.
  EXPECT_TRUE(parse_model_table(table_json("http://127.0.0.1:8080", "f.bin", ""), true));
}

TEST(ModelTable, KindArguments) {
  EXPECT_EQ(*kind_from_argument(std::nullopt), ModelKind::fast);
  EXPECT_EQ(*kind_from_argument("fast"), ModelKind::fast);
  EXPECT_EQ(*kind_from_argument("accurate"), ModelKind::accurate);
  // Names are case-sensitive.
  EXPECT_FALSE(kind_from_argument("Fast"));
}

}  // namespace
}  // namespace talvoris::dictation
