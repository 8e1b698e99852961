#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "files/files_fixture.h"

namespace talvoris::files {
namespace {

namespace fs = std::filesystem;
using testing_support::args;
using testing_support::code_of;
using testing_support::FilesTest;
using testing_support::message_of;
using testing_support::pattern;

using FolderPickTest = FilesTest;

Json pick_folder(talvoris::testing::TestCore& core, const std::optional<fs::path>& folder) {
  core.dialogs().answer_folder(folder);
  Outcome outcome = core.call("files_pick_import_folder", args({{"label", "Priečinok so záznamami"}}));
  auto* result = std::get_if<Json>(&outcome);
  return result ? *result : Json(message_of(outcome));
}

TEST_F(FolderPickTest, ListsRegularFilesWithTheirFoldersAndMakesThemReadable) {
  fs::path chosen = core.home() / "Záznamy";
  fs::path top = write_file("Záznamy/Novák Peter.docx", pattern(10));
  fs::path deep = write_file("Záznamy/2024/Jar/sken.png", pattern(20));
  const std::int64_t modified = 1767323045000;
  fs::last_write_time(deep, std::chrono::file_clock::from_sys(
                                std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(modified))));
  // Links are neither listed nor followed, wherever they point.
  fs::path outside = write_file("Inde/cudzí.txt", pattern(5));
  fs::create_symlink(outside, chosen / "odkaz.txt");
  fs::create_directory_symlink(outside.parent_path(), chosen / "odkaz na priečinok");
  // Eleven folders down is one too deep.
  fs::path nested = chosen;
  for (int level = 1; level <= 11; ++level) nested /= std::to_string(level);
  fs::path deepest_allowed = write_file(fs::relative(nested.parent_path(), core.home()) / "10.txt", pattern(1));
  write_file(fs::relative(nested, core.home()) / "11.txt", pattern(1));

  Json files = pick_folder(core, chosen);
  ASSERT_TRUE(files.is_array()) << files;
  ASSERT_EQ(files.size(), 3u) << files;
  EXPECT_EQ(files[0]["path"], deepest_allowed.string());
  EXPECT_EQ(files[0]["folders"].size(), 11u);
  EXPECT_EQ(files[1], (Json{{"name", "sken.png"},
                            {"size", 20},
                            {"path", deep.string()},
                            {"modified", modified},
                            {"folders", Json::array({"Jar", "2024", "Záznamy"})}}));
  EXPECT_EQ(files[2]["name"], "Novák Peter.docx");
  EXPECT_EQ(files[2]["folders"], Json::array({"Záznamy"}));
  EXPECT_EQ(core.dialogs().folder_captions(), std::vector<std::string>{"Priečinok so záznamami"});

  Json bytes = ok("files_read_import", args({{"path", deep.string()}}));
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.get_binary()), pattern(20));
  Outcome linked = core.call("files_read_import", args({{"path", (chosen / "odkaz.txt").string()}}));
  EXPECT_EQ(code_of(linked), "path");
}

TEST_F(FolderPickTest, CancelGivesNothingAndTooManyFilesRefuseTheWholeFolder) {
  EXPECT_EQ(pick_folder(core, std::nullopt), Json::array());

  fs::path crowded = core.home() / "Plný";
  fs::path first = write_file("Plný/0.txt", pattern(1));
  for (std::size_t i = 1; i < 5000; ++i) write_file("Plný/" + std::to_string(i) + ".txt", {});
  EXPECT_EQ(pick_folder(core, crowded).size(), 5000u);

  fs::path refused = core.home() / "Preplnený";
  fs::path unread = write_file("Preplnený/0.txt", pattern(1));
  for (std::size_t i = 1; i <= 5000; ++i) write_file("Preplnený/" + std::to_string(i) + ".txt", {});
  EXPECT_EQ(pick_folder(core, refused), "V priečinku je viac ako 5 000 súborov – vyberte menší priečinok.");
  EXPECT_EQ(code_of(core.call("files_read_import", args({{"path", unread.string()}}))), "path");
  EXPECT_EQ(code_of(core.call("files_read_import", args({{"path", first.string()}}))), "ok");

  EXPECT_EQ(pick_folder(core, core.home() / "Neexistuje"),
            "Priečinok sa nedá prečítať: No such file or directory");
}

}  // namespace
}  // namespace talvoris::files
