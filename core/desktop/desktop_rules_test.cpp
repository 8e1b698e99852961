/*
 * Table tests for the pure rules behind the desktop commands: which export file names are allowed
 * for a command's extensions, which web addresses may be opened, and how clipboard text gets CR LF
 * line ends.
 */
#include <gtest/gtest.h>

#include <array>

#include "desktop/file_names.h"
#include "desktop/secure_clipboard.h"
#include "desktop/web_addresses.h"

namespace talvoris::desktop {
namespace {

TEST(FileNames, AreCheckedAgainstEachCommandsExtensions) {
  // Extensions match case-sensitively, so zoznam.PDF fails against this list.
  constexpr std::array<std::string_view, 2> kPdfOrTxt = {".pdf", ".txt"};
  const std::pair<std::string, bool> cases[] = {
      {"zoznam.pdf", true},
      {"Výpis (2).txt", true},
      {"Список_ⅩⅡ ½ ٣.txt", true},  // other scripts, Roman and other numerals
      {"zoznam.PDF", false},
      {"../x.txt", false},
      {".hidden.txt", false},
      {"a\\b.txt", false},
      {"a/b.txt", false},
      {"a:b.txt", false},
      {"x.txt\n", false},
      {std::string(117, 'a') + ".txt", false},  // 121 bytes
      {std::string(116, 'a') + ".txt", true},   // 120 bytes
      {"zoznam.csv", false},
      {"\xff.txt", false},
  };
  for (const auto& [name, allowed] : cases) {
    EXPECT_EQ(is_allowed_file_name(name, kPdfOrTxt), allowed) << name;
  }
}

TEST(WebAddresses, OnlyVendorPagesAndLawDocumentsOpen) {
  WebSites sites{"https://www.talvoris.sk", "https://www.slov-lex.sk"};
  const std::string law = "https://www.slov-lex.sk/static/SK/ZZ/";
  const std::pair<std::string, bool> cases[] = {
      {"https://www.talvoris.sk/", true},
      {"https://www.talvoris.sk/pomoc/zalohy.html#kopia", true},
      {"https://www.talvoris.sk/" + std::string(119, 'a'), true},
      {"https://www.talvoris.sk/" + std::string(120, 'a'), false},
      {"https://www.talvoris.sk/pomoc?x=1", false},
      {"https://www.talvoris.sk/../x", false},
      {"https://www.talvoris.sk", false},
      {"https://www.talvoris.sk.evil.example/x", false},
      {"https://www.talvoris.sk@evil.example/x", false},
      {"http://www.talvoris.sk/", false},
      {"https://evil.example/", false},
      {law + "2018/18/20230101.html", true},
      {law + "2018/18/20230101.print.html", true},
      {law + "20180/18/20230101.html", false},
      {law + "2018/18/20230101", false},
      {law + "2018/18561/20230101.html", false},
      {law + "2018/18/2023010.html", false},
      {law + "2018/18/20230101.html/x", false},
      {"https://www.slov-lex.sk/pravne-predpisy/SK/ZZ/2018/18/", false},
  };
  for (const auto& [address, allowed] : cases) {
    EXPECT_EQ(is_openable_address(address, sites), allowed) << address;
  }
}

TEST(SecureClipboard, LineEndsBecomeCrLf) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\nb", "a\r\nb"}, {"a\r\nb", "a\r\nb"}, {"a\n\nb\n", "a\r\n\r\nb\r\n"}, {"a\rb", "a\rb"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(with_crlf_line_ends(text), expected);
}

}  // namespace
}  // namespace talvoris::desktop
