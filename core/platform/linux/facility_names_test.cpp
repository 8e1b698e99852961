#include "platform/facility_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace talvoris::platform {
namespace {

TEST(FacilityNames, OnlyTheFacilityNameChanges) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Kľúč databázy v trezore Windows chýba – odomknite heslom.",
       "Kľúč databázy v systémovom trezore kľúčov chýba – odomknite heslom."},
      {"Kľúč databázy v trezore Windows nesedí – odomknite heslom.",
       "Kľúč databázy v systémovom trezore kľúčov nesedí – odomknite heslom."},
      {"Uložené v: trezor Windows, trezor Windows.",
       "Uložené v: systémový trezor kľúčov, systémový trezor kľúčov."},
      {"mohol ho odstrániť antivírus alebo neúplné kopírovanie profilu Windows.",
       "mohol ho odstrániť antivírus alebo neúplné kopírovanie používateľského profilu."},
      {"(napríklad druhým oknom aplikácie Talvoris alebo synchronizáciou OneDrive)",
       "(napríklad druhým oknom aplikácie Talvoris alebo synchronizáciou cloudového priečinka)"},
      {"Nesprávne heslo.", "Nesprávne heslo."},
  };
  for (auto [windows, linux] : cases) EXPECT_EQ(with_platform_facilities(windows), linux);
}

namespace fs = std::filesystem;

// The string literals of a C++ source, adjacent ones joined as the compiler
// joins them. Comments, character literals and digit separators are skipped.
std::vector<std::string> string_literals(const std::string& source) {
  std::vector<std::string> literals;
  bool joining = false;  // only blanks and comments since the last literal
  std::size_t at = 0;
  auto add = [&](const std::string& text) {
    if (joining) {
      literals.back() += text;
    } else {
      literals.push_back(text);
    }
  };
  auto skip_to = [&](std::string_view end) {
    std::size_t found = source.find(end, at);
    at = found == std::string::npos ? source.size() : found + end.size();
  };
  while (at < source.size()) {
    char c = source[at];
    if (source.compare(at, 2, "//") == 0) {
      skip_to("\n");
    } else if (source.compare(at, 2, "/*") == 0) {
      skip_to("*/");
    } else if (source.compare(at, 3, "R\"(") == 0) {
      at += 3;
      std::size_t end = source.find(")\"", at);
      std::string text = source.substr(at, end - at);
      add(text);
      at = end + 2;
      joining = true;
    } else if (c == '"') {
      std::string text;
      for (++at; at < source.size() && source[at] != '"'; ++at) {
        if (source[at] == '\\') ++at;
        text += source[at];
      }
      ++at;
      add(text);
      joining = true;
    } else if (c == '\'' && at > 0 && std::isdigit(static_cast<unsigned char>(source[at - 1]))) {
      ++at;  // a digit separator, as in 16'000
    } else if (c == '\'') {
      for (++at; at < source.size() && source[at] != '\''; ++at) {
        if (source[at] == '\\') ++at;
      }
      ++at;
      joining = false;
    } else {
      if (!std::isspace(static_cast<unsigned char>(c))) joining = false;
      ++at;
    }
  }
  return literals;
}

TEST(FacilityNames, TheLiteralScannerJoinsWhatTheCompilerJoins) {
  EXPECT_EQ(
      string_literals("a = \"v trezore \" // x \"y\"\n  \"Windows\"; f('\"', 16'000, \"b\\\"c\");"),
      (std::vector<std::string>{"v trezore Windows", "b\"c"}));
}

// Every text the native side can send, as the Linux build sends it, names no
// Windows facility: each message table, each message function and each
// inline text of core/, app/ and host/ passes through the naming table.
TEST(FacilityNames, NoTextOfTheNativeSideNamesWindowsOnLinux) {
  const fs::path root = TALVORIS_SOURCE_DIR;
  std::size_t windows_texts = 0;
  for (const char* part : {"core", "app", "host"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / part)) {
      const fs::path& file = entry.path();
      std::string name = file.filename().string();
      bool source = file.extension() == ".cpp" || file.extension() == ".h";
      if (!source || name.ends_with("_test.cpp") || name == "facility_names.cpp") continue;
      std::ifstream in(file);
      std::stringstream text;
      text << in.rdbuf();
      for (const std::string& literal : string_literals(text.str())) {
        if (literal.find("Windows") == std::string::npos) continue;
        ++windows_texts;
        EXPECT_EQ(with_platform_facilities(literal).find("Windows"), std::string::npos)
            << file << ": " << literal;
      }
    }
  }
  // The scan reaches the texts it is meant for.
  EXPECT_GE(windows_texts, 8u);
}

}  // namespace
}  // namespace talvoris::platform
