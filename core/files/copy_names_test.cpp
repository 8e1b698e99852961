/*
 * Table-driven checks of clean_copy_name, type_by_extension and could_run_code: path separators,
 * non-Latin letters and digits, ill-formed UTF-8, length limits, letter case and leading magic
 * bytes.
 */
#include "files/copy_names.h"

#include <gtest/gtest.h>

namespace talvoris::files {
namespace {

TEST(CopyNames, NamesAreCleanedIntoOneSafeFileName) {
  struct Case {
    std::string name;
    std::string expected;
  };
  // An en dash is neither a letter nor a number, so it becomes "_". A lone "/" is replaced rather
  // than trimmed, so it leaves "_" and not the fallback name.
  const Case cases[] = {
      {"../x:y?.pdf", "_x_y_.pdf"},
      {"Správa – Ľubomír (2).pdf", "Správa _ Ľubomír (2).pdf"},
      {"  .skrytý.txt. ", "skrytý.txt"},
      {"", "subor"},
      {"...", "subor"},
      {"/", "_"},
      {"a\nb\\c", "a_b_c"},
      {"٣٤ 漢字.png", "٣٤ 漢字.png"},
      {"\xff\xfe.txt", "__.txt"},
      {std::string(150, 'a') + ".pdf", std::string(100, 'a')},
      {std::string(99, 'a') + "ľ.pdf", std::string(99, 'a') + "ľ"},
  };
  for (const auto& c : cases) EXPECT_EQ(clean_copy_name(c.name), c.expected) << c.name;
}

TEST(CopyNames, TypesFollowTheExtensionInLowerCase) {
  EXPECT_EQ(type_by_extension("sken.PDF"), "application/pdf");
  EXPECT_EQ(type_by_extension("foto.JPEG"), "image/jpeg");
  EXPECT_EQ(type_by_extension("nahravka.webm"), "audio/webm");
  EXPECT_EQ(type_by_extension("pismo.docx"),
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
  // Only the last extension is looked up, so a compressed archive is unknown.
  EXPECT_EQ(type_by_extension("archiv.tar.gz"), "application/octet-stream");
  EXPECT_EQ(type_by_extension("bez-pripony"), "application/octet-stream");
}

TEST(CopyNames, WhatCouldRunIsToldByNameAndByItsFirstBytes) {
  struct Case {
    std::string_view name;
    std::string_view start;
    bool runs;
  };
  // Name and content are checked on their own: a ".pdf" whose bytes start with the ELF magic
  // counts as runnable, and "dokument", which has no extension, counts by its "MZ" start.
  const Case cases[] = {
      {"x.sh", "", true},          {"x.desktop", "[Desktop Entry]", true},
      {"X.SH", "", true},          {"setup.exe", "", true},
      {"run.py", "", true},        {"sken.pdf", "%PDF-1.7", false},
      {"sken.pdf", "\x7f" "ELF", true}, {"poznamky.txt", "#!/bin/sh", true},
      {"foto.jpg", "\xff\xd8\xff", false}, {"dokument", "MZ\x90", true},
  };
  for (const auto& c : cases) {
    std::span<const std::uint8_t> start(reinterpret_cast<const std::uint8_t*>(c.start.data()),
                                        c.start.size());
    EXPECT_EQ(could_run_code(c.name, start), c.runs) << c.name;
  }
}

}  // namespace
}  // namespace talvoris::files
